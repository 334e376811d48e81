// A page view without a window: the builder's host for tests, benchmarks and fuzzers. It runs
// the page pipeline of the real view (new root, parse, build, measure, format) on the headless
// backend, so whole pages can be built and laid out without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "builder/Page.h"
#include "builder/ViewHost.h"
#include "layout/Group.h"
#include "platform/Controls.h"
#include "platform/Types.h"

namespace Headless {

class TForm;

class THeadlessView : public Quire::THTMLViewHost {
 public:
  using TComponentNotFound = std::function<void(THeadlessView& sender, const std::string& componentName,
                                                Platform::TControl*& component)>;

  THeadlessView();
  ~THeadlessView() override;
  THeadlessView(const THeadlessView&) = delete;
  THeadlessView& operator=(const THeadlessView&) = delete;

  // Replaces the page by the one in `lines`, as the page view's LoadFromStream does. A tag
  // handler's "Parser Exception [...]" leaves here; the partial tree then stays in Page,
  // neither measured nor laid out. Errors while measuring and formatting are swallowed.
  void LoadPage(const std::vector<std::string>& lines);
  // Only the first steps of LoadPage: a new root, the parse and the build; nothing is measured
  // or laid out. Raises as LoadPage does.
  void BuildPage(const std::vector<std::string>& lines);
  // The same for a text cut into lines as the page view cuts a stream.
  void LoadText(std::string_view text);
  // Lays the page out for the client size (at its narrowest with AutoFit) and places the
  // embedded controls. Never raises.
  void FormatPage();
  // Frees the page.
  void Reset() { Page.Clear(); }

  Quire::THTMLGroup* GetRoot() override { return Page.Root(); }
  std::string GetFontName() const override { return FontName; }
  int32_t GetFontSize() const override { return FontSize; }
  Platform::TComponent* FindComponent(const std::string& name) override;
  void SetPageScrolls(bool value) override { PageScrolls = value; }
  void SetAutoFit(bool value) override { AutoFit = value; }
  bool HasComponentNotFound() const override { return bool(OnComponentNotFound); }
  void ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                         Platform::TControl*& component) override;

  // The page, with the services it measures and paints with (SetServices).
  Quire::TPage Page;
  std::string FontName = "Arial";
  int32_t FontSize = 10;
  Platform::TColor Color = 0xFFFFFF;  // the page background, as the view's colour
  TForm* Parent = nullptr;            // the form whose components COMPONENT finds; not owned
  // What the page's bytes stand for; a page that starts with the UTF-8 byte order mark is UTF-8.
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
  bool PageScrolls = true;
  bool AutoFit = false;
  int32_t ClientWidth = 640;
  int32_t ClientHeight = 480;
  TComponentNotFound OnComponentNotFound;

 private:
  // Measures the built page; what the measuring raises is swallowed.
  void Measure();
};

}  // namespace Headless
