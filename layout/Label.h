// A run of text in one font: one word, as the builder makes them.
#pragma once

#include <string_view>

#include "layout/Arena.h"
#include "layout/Group.h"

namespace Quire {

// A page holds one label per word, so a label is the element fields and the number of its word
// in the page's word table: the text, the font and the width memo are the word record's.
class THTMLLabel : public THTMLElement {
 public:
  THTMLLabel(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void CalcActualSize(TPoint available) override;
  static constexpr TElementKind KindOf = TElementKind::Label;
  TElementKind Kind() const override { return KindOf; }
  static constexpr bool IsKind(TElementKind k) { return k == KindOf; }

  // The font cache's font (null: none); never freed here.
  Platform::TFont* Font() const { return Word ? Record().Font : nullptr; }
  // Entities decoded; may hold spaces. Lives as long as the page.
  std::string_view Caption() const { return Word ? Record().View() : std::string_view(); }
  void SetWord(std::string_view caption, Platform::TFont* font) {
    TElementArena& arena = TElementArena::Of(this);
    Word = arena.Words.Intern(caption, font, arena);
  }
  // The same with the word table's hash of (caption, font) already taken.
  void SetWord(std::string_view caption, Platform::TFont* font, uint64_t hash) {
    TElementArena& arena = TElementArena::Of(this);
    Word = arena.Words.Intern(caption, font, arena, hash);
  }
  void SetCaption(std::string_view caption) { SetWord(caption, Font()); }
  void SetFont(Platform::TFont* font) { SetWord(Caption(), font); }
  // The page's record of the word (not for a label without text and font).
  TWordRecord& Record() const { return TElementArena::Of(this).Words.Record(Word); }
  uint32_t WordNumber() const { return Word; }

 private:
  uint32_t Word = 0;
};

}  // namespace Quire
