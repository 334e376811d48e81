#include "headless/HeadlessView.h"

#include "headless/Controls.h"
#include "platform/Classes.h"
#include "platform/Exception.h"

namespace Headless {

THeadlessView::THeadlessView() = default;

THeadlessView::~THeadlessView() = default;

Platform::TComponent* THeadlessView::FindComponent(const std::string& name) {
  if (Parent == nullptr) throw Platform::Exception("Control has no parent window");
  return Parent->FindComponent(name);
}

void THeadlessView::ComponentNotFound(const std::string& componentName, const std::string&,
                                      Platform::TControl*& component) {
  if (OnComponentNotFound) OnComponentNotFound(*this, componentName, component);
}

void THeadlessView::LoadPage(const std::vector<std::string>& lines) {
  BuildPage(lines);
  Measure();
  FormatPage();
}

void THeadlessView::Measure() {
  try {
    Page.Measure();
  } catch (...) {
    // The page stays as far as it got, like the real view's.
  }
}

void THeadlessView::BuildPage(const std::vector<std::string>& lines) {
  Page.Load(*this, Quire::TPageSource{&lines, {}}, Color, Encoding);
}

void THeadlessView::LoadText(std::string_view text) {
  // Read where it lies: no copy of the page as lines.
  Page.Load(*this, Quire::TPageSource{nullptr, text}, Color, Encoding);
  Measure();
  FormatPage();
}

void THeadlessView::FormatPage() {
  try {
    Page.Format(Platform::TPoint{ClientWidth, ClientHeight}, AutoFit);
    Page.PlaceControls(Platform::TPoint{0, 0});
  } catch (...) {
    // Formatting never raises to the caller.
  }
}

}  // namespace Headless
