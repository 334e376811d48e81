/*
 * Turns plain text into word labels, and sizes and paints each label. A label reads its text and
 * font from the page's word record; word number 0 stands for no record, so such a label has no
 * extent and paints nothing.
 */
#include "layout/Label.h"

#include <algorithm>
#include <ostream>

#include "layout/TextExtent.h"
#include "parser/Parser.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::SatAdd;

// A group's text as word labels: the words are cut at spaces, as the builder cuts a page's text.
void THTMLGroup::AddPlainText(std::string_view text, Platform::TFont* font) {
  // Measured once for the whole text: each label, the last included, gets the same space after it,
  // or 0 without a font.
  const int32_t space = font ? SpaceWidth(*font) : 0;
  Parser::TTokenizer tokens(text, " ");
  while (tokens.HasMoreTokens()) {
    std::string_view word = tokens.NextTokenView();
    THTMLLabel* label = CreateElement<THTMLLabel>(*this);
    // An entity starts with an ampersand, so a word without one skips the decoding.
    if (word.find('&') == std::string_view::npos)
      label->SetWord(word, font);
    else
      label->SetWord(Parser::HTMLToPlain(word, font ? font->GetEncoding() : Platform::teWindows1252), font);
    label->SpaceAfter = space;
  }
}

THTMLLabel::THTMLLabel(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}

void THTMLLabel::CalcActualSize(TPoint) {
  if (!Word) {
    Extent = {0, 0};
    return;
  }
  TWordRecord& word = Record();
  Extent = word.Font ? TextExtent(word) : TPoint{0, 0};
}

void THTMLLabel::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  if (!Word) return;
  const TWordRecord& word = Record();
  if (!word.Font) return;
  canvas.TextOutIn(SatAdd(x, Left), SatAdd(y, Top), word.View(), *word.Font);
}

}  // namespace Quire
