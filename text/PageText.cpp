/*
 * Turns a laid-out element tree into one flat string plus a table of words, and answers questions
 * about places in it. The constructor walks the tree once with TTextBuilder, which fills the text,
 * the words and, unless deferred, their boxes; UpdateGeometry repeats the walk for the boxes
 * alone, relying on both walks meeting the words in the same order. Positions convert to character
 * and byte offsets through the word table, and to pixels by measuring part of a word. Long words
 * get a table of stops on first use, kept until UpdateGeometry clears it because it holds widths.
 */
#include "text/PageText.h"

#include <algorithm>

#include "layout/Label.h"
#include "layout/PageHost.h"
#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"
#include "platform/Encoding.h"
#include "platform/Unicode.h"
#include "text/PageWalk.h"

namespace Quire {

using PageWalk::IsBlock;
using PageWalk::TVisitor;
using PageWalk::WalkPage;
using Platform::ClampToInt32;

namespace {

// --- characters -----------------------------------------------------------------------------

uint32_t CountChars(std::string_view s, bool utf8) {
  return uint32_t(Platform::CharacterCount(s, utf8 ? Platform::teUtf8 : Platform::teWindows1252));
}

// The bytes of the character at `s[i]` in UTF-8.
size_t Utf8Step(std::string_view s, size_t i) {
  // DecodeUtf8 moves `p` past the character it reads, so the distance moved is the character's
  // length.
  const char* p = s.data() + i;
  Platform::DecodeUtf8(p, s.data() + s.size());
  return size_t(p - (s.data() + i));
}

// Pushes one box per word in walk order, so that box i belongs to word i of the text already
// built.
struct TGeometry : TVisitor {
  std::vector<TTextBox>& Boxes;
  explicit TGeometry(std::vector<TTextBox>& boxes) : Boxes(boxes) {}
  void Word(const THTMLLabel& label, const THTMLGroup&, int64_t ox, int64_t oy) {
    Boxes.push_back(
        {ClampToInt32(ox + label.Left), ClampToInt32(oy + label.Top), label.Extent.x, label.Extent.y});
  }
};

}  // namespace

// The text: separators are decided when the next word comes, so that nothing trails and the
// strongest of those met in between wins (a line end over a space); a cell boundary puts a tab in
// place of whatever the cell's own text ended with, one per cell, so that columns stay in step
// over empty cells.
struct TTextBuilder : TVisitor {
  enum : uint8_t { None, Space, Line };
  TPageText& T;
  uint8_t Pending = None;
  // Tabs owed for cell boundaries passed since the last word. They are written only when a word
  // follows, so empty cells at the end of a row leave none.
  int32_t Tabs = 0;
  bool RowHasWords = false;
  bool WithBoxes;
  TTextBuilder(TPageText& t, bool withBoxes) : T(t), WithBoxes(withBoxes) {}

  void Put(char c) {
    T.Flat.push_back(c);
    ++T.FlatChars;
  }
  const THTMLGroup* LastGroup = nullptr;
  void Word(const THTMLLabel& label, const THTMLGroup& group, int64_t ox, int64_t oy) {
    // Groups are compared by address. The first word always counts as a change, since LastGroup
    // starts null.
    T.GroupChanges.push_back(&group != LastGroup);
    LastGroup = &group;
    if (T.Words.empty()) {
      // Every font of a page carries the page's encoding.
      T.Utf8 = label.Font() && label.Font()->GetEncoding() == Platform::teUtf8;
    } else {
      if (Pending == Line)
        Put('\n');
      else if (Pending == Space && Tabs == 0)
        Put(' ');
    }
    // Outside the test for the first word, so a text whose first cell is empty still starts with
    // its tab. A row of "a", an empty cell and "b" owes two tabs when "b" comes and gives
    // "a\t\tb".
    for (; Tabs > 0; --Tabs) Put('\t');
    const std::string_view caption = label.Caption();
    const uint32_t chars = CountChars(caption, T.Utf8);
    // Recorded after the separators and before the caption is appended, so both offsets point at
    // the word's own first character.
    T.Words.push_back({&label, uint32_t(T.Flat.size()), T.FlatChars, uint32_t(caption.size()), chars});
    T.Flat.append(caption);
    T.FlatChars += chars;
    if (WithBoxes)
      T.Boxes.push_back(
          {ClampToInt32(ox + label.Left), ClampToInt32(oy + label.Top), label.Extent.x, label.Extent.y});
    // Pieces of a word cut without a space (Chinese, Thai, after a hyphen) join again.
    Pending = label.JoinsNext ? None : Space;
    RowHasWords = true;
  }
  void LineEnd() { Pending = Line; }
  void Control(const THTMLVCLControl& control) {
    // The offset is taken before any pending separator is written, so it is the end of the text so
    // far.
    T.ControlList.push_back({&control, T.FlatChars});
    // A control parts words as a space does, but must not weaken a line end already pending.
    if (Pending == None) Pending = Space;
  }
  void Rule() { Pending = Line; }
  void GroupStart(const THTMLGroup& g) {
    if (IsBlock(g)) Pending = Line;
  }
  void GroupEnd(const THTMLGroup& g) { GroupStart(g); }
  void TableStart(const THTMLTable&) { Pending = Line; }
  void TableEnd() {
    Pending = Line;
    Tabs = 0;
  }
  void RowStart() {
    Pending = Line;
    Tabs = 0;
    RowHasWords = false;
  }
  void CellStart(const THTMLTableCell&, int32_t column) {
    if (column == 0) return;
    ++Tabs;
    // In a row without words yet, the pending line end belongs to the row itself and must stay: an
    // empty first cell followed by "b" gives "\n\tb" after earlier text.
    if (RowHasWords) Pending = None;
  }
};

TPageText::TPageText(const THTMLGroup* root, TBoxes boxes) : Root(root) {
  if (!root) return;
  const bool withBoxes = boxes == TBoxes::Read;
  TTextBuilder builder(*this, withBoxes);
  WalkPage(*root, builder);
  if (withBoxes) FinishGeometry();
}

void TPageText::UpdateGeometry() {
  Boxes.clear();
  LongWords.clear();  // a new layout may measure in other fonts
  if (!Root) return;
  Boxes.reserve(Words.size());
  TGeometry geometry(Boxes);
  WalkPage(*Root, geometry);
  Boxes.resize(Words.size());  // the same walk: the same words, unless the tree changed meanwhile
  FinishGeometry();
}

// Running bounds make both arrays ascending even where the boxes are not, so a search or an early
// stop can rely on them. Bottoms 20, 50, 30 give PrefixBottom 20, 50, 50; tops 0, 30, 10 give
// SuffixTop 0, 10, 10.
void TPageText::FinishGeometry() {
  PrefixBottom.resize(Boxes.size());
  SuffixTop.resize(Boxes.size());
  int32_t lowest = INT32_MIN;
  for (size_t i = 0; i < Boxes.size(); ++i)
    PrefixBottom[i] = lowest = std::max(lowest, ClampToInt32(int64_t(Boxes[i].Top) + Boxes[i].Height));
  int32_t highest = INT32_MAX;
  for (size_t i = Boxes.size(); i-- > 0;) SuffixTop[i] = highest = std::min(highest, Boxes[i].Top);
}

// Gives the word count when no box reaches below `top`. Words after the one found may still end
// above it, so callers test each box.
size_t TPageText::FirstWordReaching(int32_t top) const {
  return size_t(std::partition_point(PrefixBottom.begin(), PrefixBottom.end(),
                                     [top](int32_t bottom) { return bottom <= top; }) -
                PrefixBottom.begin());
}

TTextPos TPageText::End() const {
  if (Words.empty()) return {};
  return {int32_t(Words.size()) - 1, int32_t(Words.back().Chars)};
}

int32_t TPageText::OffsetOf(TTextPos pos) const {
  if (Words.empty()) return 0;
  if (pos.Word < 0) return int32_t(Words.front().Char);
  if (size_t(pos.Word) >= Words.size()) return int32_t(FlatChars);
  const TWord& w = Words[size_t(pos.Word)];
  return int32_t(w.Char + uint32_t(std::clamp<int32_t>(pos.Char, 0, int32_t(w.Chars))));
}

// For "ab cd" the words start at 0 and 3: offset 2 gives {0, 2} and offset 3 gives {1, 0}. Where
// two words join without a separator, the shared offset gives the start of the second, so {0, 2}
// does not come back from OffsetOf unchanged.
TTextPos TPageText::PosAt(int32_t offset) const {
  if (Words.empty()) return {};
  auto it = std::upper_bound(Words.begin(), Words.end(), offset,
                             [](int32_t off, const TWord& w) { return int64_t(off) < int64_t(w.Char); });
  // The offset is negative or lies in tabs that precede the first word.
  if (it == Words.begin()) return {};
  const size_t i = size_t(it - Words.begin()) - 1;
  const TWord& w = Words[i];
  if (int64_t(offset) <= int64_t(w.Char) + w.Chars) return {int32_t(i), offset - int32_t(w.Char)};
  if (i + 1 < Words.size()) return {int32_t(i) + 1, 0};
  return {int32_t(i), int32_t(w.Chars)};
}

// Pieces of the measurer's size when its widths add up, else of the size they would have, for
// the characters alone.
constexpr size_t DefaultPieceBytes = 2048;

const TPageText::TLongWord* TPageText::LongWordOf(int32_t word) const {
  const TWord& w = Words[size_t(word)];
  TPageHost& host = TElementArena::HostOf(w.Label);
  const size_t additive = host.Measurer().AdditivePiece();
  const size_t piece = additive ? additive : DefaultPieceBytes;
  if (w.Bytes <= piece) return nullptr;
  // The map keeps its elements in place as it grows, so a pointer handed out earlier outlasts
  // later insertions, but not the clearing in UpdateGeometry.
  const auto [at, made] = LongWords.try_emplace(word);
  TLongWord& longWord = at->second;
  if (!made) return &longWord;
  const Platform::TFont* font = w.Label->Font();
  // When this is false every stop's X stays 0 and must not be read as a width; the stops then
  // serve only to find bytes and characters.
  longWord.Additive = additive && font;
  const std::string_view caption(Flat.data() + w.Byte, w.Bytes);
  const Platform::TTextEncoding encoding = Utf8 ? Platform::teUtf8 : Platform::teWindows1252;
  longWord.Stops.reserve(caption.size() / piece + 1);
  int64_t x = 0;
  uint32_t chars = 0;
  for (size_t pos = 0, n = 0; pos < caption.size(); pos += n) {
    n = Platform::TextPiece(caption, pos, piece, encoding);
    // Stored before the totals advance, so each stop counts only the pieces ahead of it and the
    // first is all zeros.
    longWord.Stops.push_back({uint32_t(pos), chars, x});
    const std::string_view part = caption.substr(pos, n);
    if (longWord.Additive) x += TextExtent(host, part, *font).x;
    chars += CountChars(part, Utf8);
  }
  return &longWord;
}

// Finds the last stop at or before `charIndex`, which must not be negative. The result refers into
// `word.Stops`, and PieceAt derives its index from that address.
const TPageText::TStop& TPageText::StopBefore(const TLongWord& word, int32_t charIndex) {
  const auto after = std::upper_bound(word.Stops.begin(), word.Stops.end(), charIndex,
                                      [](int32_t k, const TStop& s) { return int64_t(k) < int64_t(s.Char); });
  return *(after - 1);  // the first stop is at character 0
}

uint32_t TPageText::ByteInWord(int32_t word, int32_t charIndex) const {
  const TWord& w = Words[size_t(word)];
  const uint32_t k = uint32_t(std::clamp<int32_t>(charIndex, 0, int32_t(w.Chars)));
  // As many characters as bytes means one byte each, so the index needs no decoding.
  if (!Utf8 || w.Chars == w.Bytes) return k;
  const std::string_view caption(Flat.data() + w.Byte, w.Bytes);
  size_t i = 0;
  uint32_t n = 0;
  if (const TLongWord* longWord = LongWordOf(word)) {
    const TStop& stop = StopBefore(*longWord, int32_t(k));
    i = stop.Byte;
    n = stop.Char;
  }
  for (; n < k && i < caption.size(); ++n) i += Utf8Step(caption, i);
  return uint32_t(i);
}

TPageText::TWordPiece TPageText::PieceAt(int32_t word, int32_t charIndex) const {
  const TWord& w = Words[size_t(word)];
  const TLongWord* longWord = LongWordOf(word);
  if (!longWord) return {0, 0, w.Bytes};
  const TStop& stop = StopBefore(*longWord, std::clamp<int32_t>(charIndex, 0, int32_t(w.Chars)));
  // A piece ends where the next stop begins, the last one at the word's end. With stops at bytes
  // 0, 2048 and 4096 in a 5000-byte ASCII word, character 4500 gives the piece at 4096 with 904
  // bytes.
  const size_t next = size_t(&stop - longWord->Stops.data()) + 1;
  const uint32_t end = next < longWord->Stops.size() ? longWord->Stops[next].Byte : w.Bytes;
  return {stop.Byte, stop.Char, end - stop.Byte};
}

// The result views Flat and copies nothing, so it must not outlive this object. Separators between
// the two places are included.
std::string_view TPageText::Slice(TTextPos a, TTextPos b) const {
  if (Words.empty()) return {};
  if (b < a) std::swap(a, b);
  auto byteOf = [this](TTextPos p) -> size_t {
    if (p.Word < 0) return Words.front().Byte;
    if (size_t(p.Word) >= Words.size()) return Flat.size();
    return Words[size_t(p.Word)].Byte + ByteInWord(p.Word, p.Char);
  };
  const size_t from = byteOf(a), to = byteOf(b);
  return std::string_view(Flat).substr(from, to > from ? to - from : 0);
}

int32_t TPageText::PrefixX(int32_t word, int32_t charIndex) const {
  const TWord& w = Words[size_t(word)];
  if (charIndex <= 0 || !w.Label->Font()) return 0;
  // The whole width is the one layout stored, so the word's end agrees with its box without
  // measuring.
  if (uint32_t(charIndex) >= w.Chars) return w.Label->Extent.x;
  TPageHost& host = TElementArena::HostOf(w.Label);
  const uint32_t byte = ByteInWord(word, charIndex);
  const TLongWord* longWord = LongWordOf(word);
  if (!longWord || !longWord->Additive)
    return TextExtent(host, std::string_view(Flat.data() + w.Byte, byte), *w.Label->Font()).x;
  // The pieces before the point, then the start of the piece that holds it.
  const TStop& stop = StopBefore(*longWord, charIndex);
  // Empty when the point falls exactly on a stop, whose X is then the whole answer.
  const std::string_view part(Flat.data() + w.Byte + stop.Byte, byte - stop.Byte);
  return ClampToInt32(stop.X + (part.empty() ? 0 : TextExtent(host, part, *w.Label->Font()).x));
}

int32_t TPageText::CharX(int32_t word, int32_t charIndex) const {
  const THTMLLabel& label = *Words[size_t(word)].Label;
  const int32_t x = PrefixX(word, charIndex);
  // PrefixX counts from the word's reading start; in a right-to-left word 40 wide, a prefix of 10
  // puts the boundary at 30.
  return label.BidiLevel & 1 ? label.Extent.x - x : x;
}

TTextPos TPageText::HitTest(int32_t x, int32_t y) const {
  // Without a box for each word, as while they are deferred, the start of the text is returned.
  if (Words.empty() || Boxes.size() != Words.size()) return {};
  size_t best = 0;
  int64_t bestDy = INT64_MAX, bestDx = INT64_MAX;
  for (size_t i = 0; i < Boxes.size(); ++i) {
    const TTextBox& b = Boxes[i];
    // A box counts as at least one pixel each way, so an empty one can still be hit.
    const int64_t top = b.Top, bottom = top + std::max(b.Height, 1);
    const int64_t left = b.Left, right = left + std::max(b.Width, 1);
    // The bottom row is excluded, hence the 1: a box with top 10 and height 20 covers rows 10 to
    // 29, and y = 30 is at distance 1.
    const int64_t dy = y < top ? top - y : y >= bottom ? y - bottom + 1 : 0;
    if (dy > bestDy) continue;
    const int64_t dx = x < left ? left - x : x >= right ? x - right + 1 : 0;
    // Farther rows were skipped above, so dx decides only between equal dy; on a full tie the
    // earlier word stays.
    if (dy < bestDy || dx < bestDx) {
      best = i;
      bestDy = dy;
      bestDx = dx;
      if (dy == 0 && dx == 0) break;
    }
  }
  const TWord& w = Words[best];
  const TTextBox& b = Boxes[best];
  // From the word's start: the right edge of a right-to-left word.
  const bool rtl = w.Label->BidiLevel & 1;
  const int64_t dx = rtl ? int64_t(b.Left) + b.Width - x : int64_t(x) - b.Left;
  if (dx <= 0) return {int32_t(best), 0};
  if (dx >= b.Width) return {int32_t(best), int32_t(w.Chars)};
  // The first boundary at or right of the point, then the nearer of it and the one before.
  int32_t lo = 1, hi = int32_t(w.Chars);
  if (const TLongWord* longWord = LongWordOf(int32_t(best)); longWord && longWord->Additive) {
    // Only the piece that holds the point is searched: the stops before it lie left of it.
    const auto next = std::partition_point(longWord->Stops.begin(), longWord->Stops.end(),
                                           [dx](const TStop& s) { return s.X < dx; });
    // `next` is never the first stop, whose X of 0 is below dx. With X of 0, 9000 and 18000 at
    // characters 0, 2048 and 4096, dx = 10000 leaves 2049 to 4096 to search.
    lo = std::max<int32_t>(lo, int32_t((next - 1)->Char) + 1);
    if (next != longWord->Stops.end()) hi = std::min<int32_t>(hi, int32_t(next->Char));
  }
  // Relies on PrefixX not falling as the index grows.
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (PrefixX(int32_t(best), mid) >= dx)
      hi = mid;
    else
      lo = mid + 1;
  }
  const int32_t after = PrefixX(int32_t(best), lo), before = PrefixX(int32_t(best), lo - 1);
  // A tie goes to the later boundary: between 10 and 20, dx = 14 picks the earlier and 15 the
  // later.
  return {int32_t(best), (dx - before) < (after - dx) ? lo - 1 : lo};
}

}  // namespace Quire
