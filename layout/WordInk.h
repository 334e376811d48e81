// Where the words of one paint index build reach past their boxes, asked of the page's ink.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace Quire {

// The few fonts of a group's words each asked once where the ink bounds a font without the text
// (the text would be read from memory a layout otherwise never touches).
class TWordInk {
 public:
  // The ink and the service the boxes were measured with are taken once per build, not once per
  // word; fonts are trusted only for one build.
  void Clear(Platform::TTextInk* ink, const Platform::TTextMeasurer& measuring) {
    Count = 0;
    Ink = ink;
    Measuring = &measuring;
  }
  Platform::TTextInk* Backend() const { return Ink; }
  Platform::TInkOverhang Of(const Platform::TFont& font, std::string_view text, Platform::TPoint box) {
    // Words in a row mostly share their font: the last one asked first.
    if (Count != 0 && Fonts[Last].Font == &font && Fonts[Last].Height == box.y)
      return Answer(Fonts[Last], font, text, box);
    for (size_t i = 0; i < Count; ++i)
      if (Fonts[i].Font == &font && Fonts[i].Height == box.y) {
        Last = i;
        return Answer(Fonts[i], font, text, box);
      }
    Last = Next;
    TEntry& e = Fonts[Next];
    Next = (Next + 1) % Slots;
    Count = std::min(Count + 1, Slots);
    e = {&font, box.y, false, {}};
    e.Uniform = Ink->FontOverhang(font, box.y, *Measuring, e.Bound);
    return Answer(e, font, text, box);
  }

 private:
  struct TEntry {
    const Platform::TFont* Font;
    int32_t Height;
    bool Uniform;
    Platform::TInkOverhang Bound;
  };
  Platform::TInkOverhang Answer(const TEntry& e, const Platform::TFont& font, std::string_view text,
                                Platform::TPoint box) const {
    return e.Uniform ? e.Bound : Ink->Overhang(text, font, box, *Measuring);
  }
  static constexpr size_t Slots = 4;
  TEntry Fonts[Slots];
  size_t Count = 0, Next = 0, Last = 0;
  Platform::TTextInk* Ink = nullptr;
  const Platform::TTextMeasurer* Measuring = nullptr;
};

}  // namespace Quire
