// Which pixels of a screen paint's area may hold something other than the last area filled in
// one opaque colour (the ground), so that a word's box fill in that colour on none of them can be
// left out: it would change no pixel.
#pragma once

#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace QuireQt {

class TTouchMap {
 public:
  // More pixels than this are not tracked (a bit each): every fill is then made.
  static constexpr int64_t MaxPixels = int64_t(4) << 20;

  explicit TTouchMap(const Platform::TRect& area)
      : Left(area.Left),
        Top(area.Top),
        Width(std::max<int64_t>(0, int64_t(area.Right) - area.Left)),
        Height(std::max<int64_t>(0, int64_t(area.Bottom) - area.Top)),
        Words(size_t((Width + 63) / 64)) {}

  // An element's own fill (a background): its pixels are the ground from now on.
  void Ground(int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb rgb, bool opaque) {
    if (!Clamp(left, top, right, bottom)) return;
    if (!opaque || Width * Height > MaxPixels) {
      HasBase = HasBase && Set(left, top, right, bottom, true);
      return;
    }
    if (Bits.empty()) Bits.assign(Words * size_t(Height), 0);
    Base = {left, top, right, bottom};
    Color = rgb;
    HasBase = true;
    Set(left, top, right, bottom, false);
  }
  // Anything else drawn within the rectangle: glyphs, a fill of another colour, a line.
  void Mark(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (HasBase && Clamp(left, top, right, bottom)) Set(left, top, right, bottom, true);
  }
  // A fill other than an element's own: the ground's colour on the ground leaves it the ground.
  void Filled(int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb rgb, bool opaque) {
    if (!HasBase || !Clamp(left, top, right, bottom)) return;
    Set(left, top, right, bottom, !(opaque && rgb == Color && Within(left, top, right, bottom)));
  }
  // Whether every pixel of the rectangle inside the area is ground of the colour `rgb`.
  bool Plain(int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb rgb, bool opaque) const {
    if (!HasBase || !opaque || rgb != Color) return false;
    if (!Clamp(left, top, right, bottom)) return true;  // nothing of it is painted
    if (!Within(left, top, right, bottom)) return false;
    const size_t first = size_t(left / 64), last = size_t((right - 1) / 64);
    for (int64_t y = top; y < bottom; ++y) {
      const uint64_t* row = Bits.data() + size_t(y) * Words;
      for (size_t w = first; w <= last; ++w)
        if (row[w] & Span(left, right, w)) return false;
    }
    return true;
  }

 private:
  struct TBox {
    int64_t Left, Top, Right, Bottom;
  };
  // To the area's own coordinates, cut to it; false when nothing is left.
  bool Clamp(int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) const {
    left = std::max<int64_t>(left - Left, 0);
    top = std::max<int64_t>(top - Top, 0);
    right = std::min<int64_t>(right - Left, Width);
    bottom = std::min<int64_t>(bottom - Top, Height);
    return left < right && top < bottom;
  }
  bool Within(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    return left >= Base.Left && top >= Base.Top && right <= Base.Right && bottom <= Base.Bottom;
  }
  // Bits [from, to) of a row's word `word`.
  static uint64_t Span(int64_t from, int64_t to, size_t word) {
    const int64_t lo = std::max<int64_t>(from - int64_t(word) * 64, 0);
    const int64_t hi = std::min<int64_t>(to - int64_t(word) * 64, 64);
    if (lo >= hi) return 0;
    const uint64_t upTo = hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1;
    return upTo & ~((uint64_t(1) << lo) - 1);
  }
  bool Set(int64_t left, int64_t top, int64_t right, int64_t bottom, bool touched) {
    if (Bits.empty()) return false;
    const size_t first = size_t(left / 64), last = size_t((right - 1) / 64);
    for (int64_t y = top; y < bottom; ++y) {
      uint64_t* row = Bits.data() + size_t(y) * Words;
      for (size_t w = first; w <= last; ++w) {
        const uint64_t span = Span(left, right, w);
        row[w] = touched ? row[w] | span : row[w] & ~span;
      }
    }
    return true;
  }

  const int64_t Left, Top, Width, Height;
  const size_t Words;          // a row's
  std::vector<uint64_t> Bits;  // a set bit: something other than the ground may be there
  TBox Base{};
  QRgb Color = 0;
  bool HasBase = false;
};

}  // namespace QuireQt
