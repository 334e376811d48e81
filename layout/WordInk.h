// Where the words of one paint index build reach past their boxes, asked of the page's ink.
#pragma once

#include <algorithm>
#include <array>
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
  // word; fonts are trusted only for one build, the overhangs of single words for one layout
  // pass (`epoch`).
  void Clear(Platform::TTextInk* ink, const Platform::TTextMeasurer& measuring, uint64_t epoch) {
    Count = 0;
    if (Ink != ink || Measuring != &measuring || Epoch != epoch) Words = {};
    Ink = ink;
    Measuring = &measuring;
    Epoch = epoch;
  }
  Platform::TTextInk* Backend() const { return Ink; }
  // `latin1`: Platform::IsLatin1 of the text.
  Platform::TInkOverhang Of(const Platform::TFont& font, std::string_view text, bool latin1,
                            Platform::TPoint box) {
    // Words in a row mostly share their font: the last one asked first.
    if (Count != 0 && Fonts[Last].Font == &font && Fonts[Last].Height == box.y)
      return Answer(Fonts[Last], font, text, latin1, box);
    for (size_t i = 0; i < Count; ++i)
      if (Fonts[i].Font == &font && Fonts[i].Height == box.y) {
        Last = i;
        return Answer(Fonts[i], font, text, latin1, box);
      }
    Last = Next;
    TEntry& e = Fonts[Next];
    Next = (Next + 1) % Slots;
    Count = std::min(Count + 1, Slots);
    e = {&font, box.y, false, false, {}};
    e.Uniform = Ink->FontOverhang(font, box.y, *Measuring, e.Bound);
    if (!e.Uniform) e.Latin1 = Ink->Latin1Overhang(font, box.y, *Measuring, e.Bound);
    return Answer(e, font, text, latin1, box);
  }

 private:
  struct TEntry {
    const Platform::TFont* Font;
    int32_t Height;
    bool Uniform;
    bool Latin1;  // Bound holds for Latin-1 texts only
    Platform::TInkOverhang Bound;
  };
  Platform::TInkOverhang Answer(const TEntry& e, const Platform::TFont& font, std::string_view text,
                                bool latin1, Platform::TPoint box) {
    if (e.Uniform || (e.Latin1 && latin1)) return e.Bound;
    // A page's word texts are kept once each: the text's address names the word.
    TWord& w = Words[(uintptr_t(text.data()) * 0x9E3779B97F4A7C15ull) >> (64 - WordBits)];
    if (w.Text != text.data() || w.Size != text.size() || w.Font != &font || w.Box.x != box.x ||
        w.Box.y != box.y)
      w = {text.data(), text.size(), &font, box, Ink->Overhang(text, font, box, *Measuring)};
    return w.Overhang;
  }
  // The last overhangs asked of texts that need their own: words repeat.
  struct TWord {
    const char* Text = nullptr;
    size_t Size = 0;
    const Platform::TFont* Font = nullptr;
    Platform::TPoint Box{};
    Platform::TInkOverhang Overhang{};
  };
  static constexpr int WordBits = 7;
  std::array<TWord, size_t(1) << WordBits> Words{};
  uint64_t Epoch = 0;
  static constexpr size_t Slots = 4;
  TEntry Fonts[Slots];
  size_t Count = 0, Next = 0, Last = 0;
  Platform::TTextInk* Ink = nullptr;
  const Platform::TTextMeasurer* Measuring = nullptr;
};

}  // namespace Quire
