// What the document builder needs of the page view it builds for. The Qt page view implements
// it; tests implement it on the headless backend.
#pragma once

#include <cstdint>
#include <string>

#include "layout/Group.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"

namespace Quire {

class THTMLViewHost {
 public:
  virtual ~THTMLViewHost() = default;

  // The root group of the page being built (already created by the view).
  virtual THTMLGroup* GetRoot() = 0;
  // The encoding the page about to be built was read in, told before its first tag.
  virtual void BeginPage(Platform::TTextEncoding encoding) { (void)encoding; }
  // Face name and size in points of the view's font.
  virtual std::string GetFontName() const = 0;
  virtual int32_t GetFontSize() const = 0;
  // Colour of the view's font, the colour of text the page does not colour itself.
  virtual Platform::TColor GetFontColor() const { return 0; }
  // The component called `name` (without regard to case) among those of the view's parent
  // control, or null. Raises Platform::Exception when the view has no parent control.
  virtual Platform::TComponent* FindComponent(const std::string& name) = 0;
  virtual void SetPageScrolls(bool value) = 0;
  virtual void SetAutoFit(bool value) = 0;
  // Whether OnComponentNotFound is assigned.
  virtual bool HasComponentNotFound() const = 0;
  // Raises OnComponentNotFound with the view as sender; the handler may store a control.
  // `componentName` is the name upper-cased, `writtenName` the name as the page wrote it.
  virtual void ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                                 Platform::TControl*& component) = 0;
};

}  // namespace Quire
