#include "layout/Label.h"

#include <algorithm>
#include <ostream>

#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::SatAdd;

// --- TCaption -------------------------------------------------------------------------------

TCaption& TCaption::operator=(TCaption&& other) noexcept {
  if (this != &other) {
    Release();
    Raw = other.Raw;
    other.Raw = 0;
  }
  return *this;
}

void TCaption::Assign(std::string_view text) {
  uint64_t raw = 0;
  if (text.size() <= InlineCapacity) {
    if (!text.empty()) {
      raw = 1u | (uint64_t(text.size()) << 1);
      std::memcpy(reinterpret_cast<char*>(&raw) + 1, text.data(), text.size());
    }
  } else {
    // Built before the old text is released: `text` may point into it.
    const size_t length = text.size();
    char* block = new char[sizeof length + length];
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), length);
    raw = uint64_t(reinterpret_cast<uintptr_t>(block));
  }
  Release();
  Raw = raw;
}

void TCaption::Release() {
  if (Raw && !(Raw & 1u)) delete[] reinterpret_cast<char*>(uintptr_t(Raw));
  Raw = 0;
}

std::ostream& operator<<(std::ostream& os, const TCaption& caption) {
  return os << caption.View();
}

// --- THTMLLabel -----------------------------------------------------------------------------

THTMLLabel::THTMLLabel(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}

void THTMLLabel::CalcActualSize(TPoint) {
  Extent = Font ? TextExtent(Caption, *Font) : TPoint{0, 0};
  ApplyBorderAndPadding(Extent);
}

void THTMLLabel::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  if (!Font) return;
  canvas.Font().Assign(*Font);
  canvas.TextOut(SatAdd(x, Left), SatAdd(y, Top), Caption);
}

// --- THTMLHRLine ----------------------------------------------------------------------------

THTMLHRLine::THTMLHRLine(TCreateKey key, THTMLGroup* parent) : THTMLGroup(key, parent) {
  WidthInfo = {Parser::stPercent, 100};
}

// A rule adds nothing to its group's extremes: they stay as constructed.
void THTMLHRLine::CalcExtremes(bool) {}

void THTMLHRLine::CalcActualSize(TPoint available) {
  Extent = {available.x, 4};
}

void THTMLHRLine::DoLayout(TPoint available, bool) {
  CalcActualSize(available);
}

void THTMLHRLine::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  const int32_t len = LineLength > 0 ? std::min(LineLength, Extent.x) : Extent.x;
  const int32_t xs = ClampToInt32(int64_t(x) + Left + (int64_t(Extent.x) - len) / 2);
  const int32_t xe = ClampToInt32(int64_t(xs) + len - 1);
  // Two rows below the rule's own height of 4; the builder's line break leaves room for them.
  const int32_t ya = ClampToInt32(int64_t(y) + Top + 6);
  const int32_t yb = ClampToInt32(int64_t(y) + Top + 7);
  const TColor flat = LineColor & 0xFFFFFF;
  canvas.SetPenColor(LineColor ? flat : 0x000000);
  canvas.MoveTo(xs, yb);
  canvas.LineTo(xs, ya);
  canvas.LineTo(xe, ya);
  canvas.SetPenColor(LineColor ? flat : 0xC0C0C0);
  canvas.LineTo(xe, yb);
  canvas.LineTo(xs, yb);
}

}  // namespace Quire
