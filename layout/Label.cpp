/*
 * Measures a word into Extent during layout, then paints it at the given origin plus the label's
 * own offset.
 */
#include "layout/Label.h"

#include <algorithm>
#include <ostream>

#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::SatAdd;

THTMLLabel::THTMLLabel(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}

void THTMLLabel::CalcActualSize(TPoint) {
  if (!Word) {
    Extent = {0, 0};
    return;
  }
  TWordRecord& word = Record();
  // A word without a font takes no room, and PaintTo draws nothing for it.
  Extent = word.Font ? TextExtent(TElementArena::HostOf(this), word) : TPoint{0, 0};
}

void THTMLLabel::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  if (!Word) return;
  const TWordRecord& word = Record();
  if (!word.Font) return;
  canvas.TextOutIn(SatAdd(x, Left), SatAdd(y, Top), word.View(), *word.Font);
}

}  // namespace Quire
