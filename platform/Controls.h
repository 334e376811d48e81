// Components and controls as the engine sees them: a name, a box, a tag, visibility, a style
// set. Embedded controls belong to the host form; the engine only refers to them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TypInfo.h"

namespace Platform {

class TControl;
class TWinControl;

class TComponent : public TPersistent {
 public:
  virtual std::string GetName() const = 0;
  // Kind tests without RTTI: null when the component is not a control.
  virtual TControl* AsControl() { return nullptr; }
};

// Elements of the control style set; csOpaque is ordinal 6 (bit value 64).
enum TControlStyleElem : uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
};
using TControlStyle = uint32_t;  // bit n = element n
constexpr TControlStyle ControlStyleBit(TControlStyleElem e) {
  return TControlStyle(1) << e;
}

class TControl : public TComponent {
 public:
  virtual int32_t GetLeft() const = 0;
  virtual void SetLeft(int32_t value) = 0;
  virtual int32_t GetTop() const = 0;
  virtual void SetTop(int32_t value) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual void SetWidth(int32_t value) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetHeight(int32_t value) = 0;
  virtual int32_t GetTag() const = 0;
  virtual void SetTag(int32_t value) = 0;
  virtual bool GetVisible() const = 0;
  virtual void SetVisible(bool value) = 0;
  virtual TControlStyle GetControlStyle() const = 0;
  virtual void SetControlStyle(TControlStyle value) = 0;
  // Null when the control has no window of its own.
  virtual TWinControl* AsWinControl() { return nullptr; }

  TControl* AsControl() override { return this; }
};

// The rule of the scrolling window that holds a page's controls: a child's true top lives in its
// Tag, its Top is that value held to -10000 .. 10000.
inline int32_t ClampChildTop(int64_t top) {
  return top < -10000 ? -10000 : top > 10000 ? 10000 : int32_t(top);
}

class TWinControl : public TControl {
 public:
  virtual bool GetDoubleBuffered() const = 0;
  virtual void SetDoubleBuffered(bool value) = 0;
  TWinControl* AsWinControl() override { return this; }
};

}  // namespace Platform
