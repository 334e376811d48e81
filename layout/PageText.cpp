/*
 * Turns the laid-out element tree into text that can be selected, searched, hit by a point and
 * written out as mark-up. One templated walk visits the tree in reading order and reports to a
 * visitor: one visitor builds the flat text and word table, one collects the word boxes, one
 * writes HTML. Words are numbered by their order in that walk, and boxes, positions and the HTML
 * writer all rely on the same numbering, so the tree must not change between walks. Positions are
 * pairs of word and character; OffsetOf and PosAt translate them to and from character offsets in
 * the flat text.
 */
#include "layout/PageText.h"

#include <algorithm>
#include <array>

#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/TextExtent.h"
#include "layout/VCLControl.h"
#include "platform/Arithmetic.h"
#include "platform/Encoding.h"

namespace Quire {

using Platform::ClampToInt32;

namespace {

// --- characters -----------------------------------------------------------------------------

uint32_t CountChars(std::string_view s, bool utf8) {
  return uint32_t(Platform::CharacterCount(s, utf8 ? Platform::teUtf8 : Platform::teWindows1252));
}

// The bytes of the character at `s[i]` in UTF-8.
size_t Utf8Step(std::string_view s, size_t i) {
  // DecodeUtf8 moves the pointer past one character, so the distance it moved is the length in
  // bytes.
  const char* p = s.data() + i;
  Platform::DecodeUtf8(p, s.data() + s.size());
  return size_t(p - (s.data() + i));
}

// Simple case folding of the scripts a page of these encodings is likely to hold: Latin
// (Latin-1 and Extended-A), Greek and Cyrillic.
char32_t Fold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // The one capital here whose small letter lies back in Latin-1, so the pair rule below must not
  // see it.
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs, upper case first: even upper in 0100-0137 and 014A-0177, odd upper elsewhere.
    const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // These three have no partner in the block; the pair rule would turn each into an unrelated
    // letter.
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Setting bit 0 maps 0x100 to 0x101 and leaves 0x101 alone; in the odd ranges 0x139 goes to
    // 0x13A and 0x13A stays.
    return evenUpper ? (c | 1u) : ((c & 1u) ? c + 1 : c);
  }
  // 0x3A2 is an unassigned gap in the row of Greek capitals.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // This row lies 80 below its small letters, not 32: 0x401 goes to 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  // The ordinal signs and the micro sign count as letters though they lie below 0xC0, where the
  // next test rejects the rest.
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  // Punctuation, symbols and spaces of the general blocks are no part of a word.
  return !(c >= 0x2000 && c <= 0x2BFF) && c != 0xFFFD;
}

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == 0xA0;
}

// --- the walk in reading order --------------------------------------------------------------

// A group that always stands on lines of its own: a paragraph, a centred block, a table's wrapper.
bool IsBlock(const THTMLGroup& g) {
  return g.WidthInfo.SizeType == Parser::stPercent && g.WidthInfo.Size >= 100;
}

inline int64_t ContentX(const THTMLGroup& e, int64_t x) {
  // Int64, so that deep nesting or extreme positions do not overflow on the way down; callers
  // clamp only the final result.
  return x + e.Left + e.Padding.x + e.Border.LeftWidth;
}
inline int64_t ContentY(const THTMLGroup& e, int64_t y) {
  return y + e.Top + e.Padding.y + e.Border.TopWidth;
}

template <class V>
void WalkGroup(const THTMLGroup& group, int64_t ox, int64_t oy, V& v);

template <class V>
void WalkTable(const THTMLTable& table, int64_t ox, int64_t oy, V& v) {
  // Cells by row, then column, whatever order their mark-up gave them.
  struct TCellAt {
    int32_t Row;
    const THTMLTableCell* Cell;
  };
  std::vector<TCellAt> cells;
  table.Grid.ForEachStored([&](int32_t row, int32_t, TGridItem* item) {
    const auto* cell = dynamic_cast<const THTMLTableCell*>(item);
    if (cell && cell->Group && cell->Group->Visible) cells.push_back({row, cell});
  });
  v.TableStart(table);
  // The column counts the visible cells met in this row, not grid columns, so spans and hidden
  // cells leave no gaps. Cells in rows 0, 0, 2 give columns 0, 1, 0, and row 1 is not reported at
  // all.
  int32_t row = -1, column = 0;
  for (const TCellAt& at : cells) {
    if (at.Row != row) {
      if (row >= 0) v.RowEnd();
      row = at.Row;
      column = 0;
      v.RowStart();
    } else {
      ++column;
    }
    const THTMLGroup& g = *at.Cell->Group;
    v.CellStart(*at.Cell, column);
    WalkGroup(g, ContentX(g, ox), ContentY(g, oy), v);
    v.CellEnd();
  }
  // The last row is still open here; a table without visible cells never opened one.
  if (row >= 0) v.RowEnd();
  v.TableEnd();
  // Anything else the table holds (a control placed between cells) follows its cells.
  std::vector<const THTMLElement*> cellGroups;
  // Sorted by address so that each child can be looked up by binary search. The pointers are kept
  // as THTMLElement to compare equal to what the child list holds.
  cellGroups.reserve(cells.size());
  for (const TCellAt& at : cells) cellGroups.push_back(at.Cell->Group);
  std::sort(cellGroups.begin(), cellGroups.end());
  // The first pass only asks whether there is anything besides placed cells, which spares most
  // tables the second one.
  bool others = false;
  for (const auto& child : table.GetElements())
    if (child->Visible && !std::binary_search(cellGroups.begin(), cellGroups.end(), child.get())) others = true;
  if (!others) return;
  for (const auto& child : table.GetElements()) {
    if (!child->Visible || child->AsGroup()) continue;  // hidden or unplaced cells stay out
    if (!std::binary_search(cellGroups.begin(), cellGroups.end(), child.get())) {
      if (THTMLVCLControl* control = const_cast<THTMLElement&>(*child).AsControl()) v.Control(*control);
    }
  }
}

template <class V>
void WalkGroup(const THTMLGroup& group, int64_t ox, int64_t oy, V& v) {
  const auto& elements = group.GetElements();
  const size_t count = elements.size();
  for (size_t i = 0; i < count; ++i) {
    // One child per word: fetched ahead as the layout passes do.
    if (i + 8 < count) __builtin_prefetch(elements[i + 8].get());
    const THTMLElement& child = *elements[i];
    // A hidden child takes its whole subtree and its own line break out of the walk.
    if (!child.Visible) continue;
    // One kind test per child: a page holds one label per word.
    switch (child.Kind()) {
      case TElementKind::Label: {
        const auto& label = static_cast<const THTMLLabel&>(child);
        // A label without text is not reported and so gets no word number; each numbered word has
        // at least one byte.
        if (!label.Caption().empty()) v.Word(label, group, ox, oy);
        break;
      }
      case TElementKind::Rule:
        v.Rule();
        break;
      case TElementKind::Table:
      {
        const auto& t = static_cast<const THTMLTable&>(child);
        WalkTable(t, ContentX(t, ox), ContentY(t, oy), v);
      }
        break;
      case TElementKind::Group: {
        const auto& g = static_cast<const THTMLGroup&>(child);
        v.GroupStart(g);
        WalkGroup(g, ContentX(g, ox), ContentY(g, oy), v);
        v.GroupEnd(g);
        break;
      }
      case TElementKind::Control:
        v.Control(static_cast<const THTMLVCLControl&>(child));
        break;
      default:
        break;
    }
    if (child.LineBreak >= 0) v.LineEnd();
  }
}

template <class V>
void WalkPage(const THTMLGroup& root, V& v) {
  // The root is entered directly, without GroupStart or GroupEnd, so a visitor gets no frame or
  // line break for it.
  WalkGroup(root, ContentX(root, 0), ContentY(root, 0), v);
}

// A visitor that ignores what it is not told about.
struct TVisitor {
  // The walk is compiled for the visitor's own type, so a visitor replaces one of these by
  // declaring a method of the same name and parameters; no virtual call is made per word.
  void Word(const THTMLLabel&, const THTMLGroup&, int64_t, int64_t) {}
  void LineEnd() {}
  void Control(const THTMLVCLControl&) {}
  void Rule() {}
  void GroupStart(const THTMLGroup&) {}
  void GroupEnd(const THTMLGroup&) {}
  void TableStart(const THTMLTable&) {}
  void TableEnd() {}
  void RowStart() {}
  void RowEnd() {}
  void CellStart(const THTMLTableCell&, int32_t) {}
  void CellEnd() {}
};

// Adds one box per reported word, which keeps Boxes[i] in step with Words[i].
struct TGeometry : TVisitor {
  std::vector<TTextBox>& Boxes;
  explicit TGeometry(std::vector<TTextBox>& boxes) : Boxes(boxes) {}
  void Word(const THTMLLabel& label, const THTMLGroup&, int64_t ox, int64_t oy) {
    Boxes.push_back({ClampToInt32(ox + label.Left), ClampToInt32(oy + label.Top), label.Extent.x,
                     label.Extent.y});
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
  int32_t Tabs = 0;
  bool RowHasWords = false;
  bool WithBoxes;
  TTextBuilder(TPageText& t, bool withBoxes) : T(t), WithBoxes(withBoxes) {}

  // Separators are ASCII, one byte and one character in both encodings; the two counts must
  // advance together, since words record both.
  void Put(char c) {
    T.Flat.push_back(c);
    ++T.FlatChars;
  }
  const THTMLGroup* LastGroup = nullptr;
  void Word(const THTMLLabel& label, const THTMLGroup& group, int64_t ox, int64_t oy) {
    // True where a word's group differs from that of the word before it; the first word always
    // counts as a change.
    T.GroupChanges.push_back(&group != LastGroup);
    LastGroup = &group;
    if (T.Words.empty()) {
      // Every font of a page carries the page's encoding.
      T.Utf8 = label.Font() && label.Font()->GetEncoding() == Platform::teUtf8;
    } else {
      // A line end is written before any tabs, while a space gives way to them. Text in the second
      // cell of a new row after an empty first cell thus comes out as a newline, a tab and the
      // word.
      if (Pending == Line)
        Put('\n');
      else if (Pending == Space && Tabs == 0)
        Put(' ');
    }
    for (; Tabs > 0; --Tabs) Put('\t');
    const std::string_view caption = label.Caption();
    const uint32_t chars = CountChars(caption, T.Utf8);
    // Recorded after the separators, so that Byte and Char point at the word itself. In "ab cd"
    // the second word starts at 3, and offset 2 is the end of the first.
    T.Words.push_back({&label, uint32_t(T.Flat.size()), T.FlatChars, uint32_t(caption.size()), chars});
    T.Flat.append(caption);
    T.FlatChars += chars;
    if (WithBoxes)
      T.Boxes.push_back(
          {ClampToInt32(ox + label.Left), ClampToInt32(oy + label.Top), label.Extent.x, label.Extent.y});
    Pending = Space;
    RowHasWords = true;
  }
  void LineEnd() { Pending = Line; }
  void Control(const THTMLVCLControl& control) {
    // The offset is the end of the text so far, before whatever separator is still pending.
    T.ControlList.push_back({&control, T.FlatChars});
    if (Pending == None) Pending = Space;
  }
  void Rule() { Pending = Line; }
  void GroupStart(const THTMLGroup& g) {
    // An inline group changes nothing, so words on both sides of its edge stay separated by a
    // space.
    if (IsBlock(g)) Pending = Line;
  }
  void GroupEnd(const THTMLGroup& g) { GroupStart(g); }
  void TableStart(const THTMLTable&) { Pending = Line; }
  void TableEnd() {
    Pending = Line;
    // Tabs owed for empty cells at the end of the last row are dropped; they must not reach the
    // text after the table.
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
    // Clearing the pending break keeps the row on one line. Cells "a", empty and "b" leave two
    // tabs owed when "b" comes, so they read as "a", two tabs, "b". Before the row's first word
    // the line end must stay, or the row would join the one above.
    if (RowHasWords) Pending = None;
  }
};

TPageText::TPageText(const THTMLGroup* root, bool withBoxes) : Root(root) {
  if (!root) return;
  TTextBuilder builder(*this, withBoxes);
  WalkPage(*root, builder);
  // Without boxes here, HitTest finds nothing until UpdateGeometry has run.
  if (withBoxes) FinishGeometry();
}

void TPageText::UpdateGeometry() {
  // Only the boxes are made anew; text, word numbers and offsets stay as they were, so positions
  // held by callers remain valid after a new layout.
  Boxes.clear();
  if (!Root) return;
  Boxes.reserve(Words.size());
  TGeometry geometry(Boxes);
  WalkPage(*Root, geometry);
  Boxes.resize(Words.size());  // the same walk: the same words, unless the tree changed meanwhile
  FinishGeometry();
}

void TPageText::FinishGeometry() {
  // Words need not go down the page in order (table cells stand side by side), so running extremes
  // are kept, which are sorted and can be searched by halves. Bottoms 10, 30, 20 give 10, 30, 30;
  // tops 0, 20, 5 give 0, 5, 5 when taken from the back.
  PrefixBottom.resize(Boxes.size());
  SuffixTop.resize(Boxes.size());
  int32_t lowest = INT32_MIN;
  for (size_t i = 0; i < Boxes.size(); ++i)
    PrefixBottom[i] = lowest = std::max(lowest, ClampToInt32(int64_t(Boxes[i].Top) + Boxes[i].Height));
  int32_t highest = INT32_MAX;
  for (size_t i = Boxes.size(); i-- > 0;) SuffixTop[i] = highest = std::min(highest, Boxes[i].Top);
}

size_t TPageText::FirstWordReaching(int32_t top) const {
  // All words before the result end at or above `top`. With running bottoms 10, 30, 30 a top of 10
  // gives word 1, and a top of 30 gives 3, the count, meaning none.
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
  // Not necessarily 0: tabs for empty cells may stand before the first word.
  if (pos.Word < 0) return int32_t(Words.front().Char);
  if (size_t(pos.Word) >= Words.size()) return int32_t(FlatChars);
  const TWord& w = Words[size_t(pos.Word)];
  return int32_t(w.Char + uint32_t(std::clamp<int32_t>(pos.Char, 0, int32_t(w.Chars))));
}

TTextPos TPageText::PosAt(int32_t offset) const {
  if (Words.empty()) return {};
  // Finds the last word that starts at or before the offset; an offset before the first word gives
  // the default position.
  auto it = std::upper_bound(Words.begin(), Words.end(), offset,
                             [](int32_t off, const TWord& w) { return int64_t(off) < int64_t(w.Char); });
  if (it == Words.begin()) return {};
  const size_t i = size_t(it - Words.begin()) - 1;
  const TWord& w = Words[i];
  // The offset just after a word belongs to that word; one further into the separators goes to the
  // start of the next. With words at 0 to 2 and from 4 on, offset 2 is the end of word 0 and
  // offset 3 the start of word 1.
  if (int64_t(offset) <= int64_t(w.Char) + w.Chars) return {int32_t(i), offset - int32_t(w.Char)};
  if (i + 1 < Words.size()) return {int32_t(i) + 1, 0};
  return {int32_t(i), int32_t(w.Chars)};
}

uint32_t TPageText::ByteInWord(int32_t word, int32_t charIndex) const {
  const TWord& w = Words[size_t(word)];
  const uint32_t k = uint32_t(std::clamp<int32_t>(charIndex, 0, int32_t(w.Chars)));
  // With one byte per character the index is already the byte offset; only words with longer
  // characters need the stepping below. `word` must be a valid index.
  if (!Utf8 || w.Chars == w.Bytes) return k;
  const std::string_view caption(Flat.data() + w.Byte, w.Bytes);
  size_t i = 0;
  for (uint32_t n = 0; n < k && i < caption.size(); ++n) i += Utf8Step(caption, i);
  return uint32_t(i);
}

std::string_view TPageText::Slice(TTextPos a, TTextPos b) const {
  if (Words.empty()) return {};
  // The ends may come in either order. The result views Flat, separators between the words
  // included, and lasts no longer than this text.
  if (b < a) std::swap(a, b);
  auto byteOf = [this](TTextPos p) -> size_t {
    if (p.Word < 0) return Words.front().Byte;
    if (size_t(p.Word) >= Words.size()) return Flat.size();
    return Words[size_t(p.Word)].Byte + ByteInWord(p.Word, p.Char);
  };
  const size_t from = byteOf(a), to = byteOf(b);
  return std::string_view(Flat).substr(from, to > from ? to - from : 0);
}

int32_t TPageText::CharX(int32_t word, int32_t charIndex) const {
  const TWord& w = Words[size_t(word)];
  // The x is relative to the word's left edge. The full width comes from the layout's extent; only
  // a boundary inside the word has to be measured.
  if (charIndex <= 0 || !w.Label->Font()) return 0;
  if (uint32_t(charIndex) >= w.Chars) return w.Label->Extent.x;
  const std::string_view prefix(Flat.data() + w.Byte, ByteInWord(word, charIndex));
  return TextExtent(prefix, *w.Label->Font()).x;
}

TTextPos TPageText::HitTest(int32_t x, int32_t y) const {
  // Boxes must match the words one to one, since the index found in one is used in the other.
  if (Words.empty() || Boxes.size() != Words.size()) return {};
  size_t best = 0;
  int64_t bestDy = INT64_MAX, bestDx = INT64_MAX;
  for (size_t i = 0; i < Boxes.size(); ++i) {
    const TTextBox& b = Boxes[i];
    const int64_t top = b.Top, bottom = top + std::max(b.Height, 1);
    const int64_t left = b.Left, right = left + std::max(b.Width, 1);
    // Zero inside the box and 1 for the first row outside on either side, so a point between two
    // lines goes to the nearer one.
    const int64_t dy = y < top ? top - y : y >= bottom ? y - bottom + 1 : 0;
    // Vertical distance decides first: a word on a nearer line wins however far to the side it is,
    // and dx only chooses within equal dy.
    if (dy > bestDy) continue;
    const int64_t dx = x < left ? left - x : x >= right ? x - right + 1 : 0;
    if (dy < bestDy || dx < bestDx) {
      best = i;
      bestDy = dy;
      bestDx = dx;
      if (dy == 0 && dx == 0) break;
    }
  }
  const TWord& w = Words[best];
  const TTextBox& b = Boxes[best];
  const int64_t dx = int64_t(x) - b.Left;
  if (dx <= 0) return {int32_t(best), 0};
  if (dx >= b.Width) return {int32_t(best), int32_t(w.Chars)};
  // The first boundary at or right of the point, then the nearer of it and the one before.
  int32_t lo = 1, hi = int32_t(w.Chars);
  // Relies on CharX not decreasing along the word. Words are never empty, so `lo - 1` below is at
  // least 0.
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (CharX(int32_t(best), mid) >= dx)
      hi = mid;
    else
      lo = mid + 1;
  }
  // With boundaries at 0, 6 and 12 and dx = 8, the search stops at 12; 6 is nearer, so the caret
  // goes before the second character. A tie goes to the later boundary.
  const int32_t after = CharX(int32_t(best), lo), before = CharX(int32_t(best), lo - 1);
  return {int32_t(best), (dx - before) < (after - dx) ? lo - 1 : lo};
}

void TPageText::BuildCodePoints() const {
  // Decoded on first need and then kept. Find and WordAt index the result with the character
  // offsets of the word table, so it must hold one entry per counted character, separators
  // included.
  if (!CodePoints.empty() || Flat.empty()) return;
  CodePoints.reserve(FlatChars);
  if (Utf8) {
    const char* p = Flat.data();
    const char* end = p + Flat.size();
    while (p < end) CodePoints.push_back(Platform::DecodeUtf8(p, end));
  } else {
    for (char c : Flat) CodePoints.push_back(Platform::Cp1252ToUnicode(uint8_t(c)));
  }
}

void TPageText::WordAt(TTextPos pos, TTextPos& start, TTextPos& end) const {
  if (Words.empty()) {
    start = end = {};
    return;
  }
  // A position outside the page is moved to the nearest word rather than refused.
  pos.Word = std::clamp<int32_t>(pos.Word, 0, int32_t(Words.size()) - 1);
  const TWord& w = Words[size_t(pos.Word)];
  BuildCodePoints();
  const int32_t k = std::clamp<int32_t>(pos.Char, 0, int32_t(w.Chars));
  // `i` counts from the start of this word and must be below w.Chars, or it would read the
  // separator or the next word.
  auto wordChar = [&](int32_t i) { return IsWordChar(CodePoints[w.Char + uint32_t(i)]); };
  // The run of letters and digits at the point (or just before it); else the whole word.
  int32_t at = k < int32_t(w.Chars) && wordChar(k) ? k : (k > 0 && wordChar(k - 1) ? k - 1 : -1);
  // Punctuation on its own: there is no run to grow, so all of the word is taken.
  if (at < 0) {
    start = {pos.Word, 0};
    end = {pos.Word, int32_t(w.Chars)};
    return;
  }
  // The run stops at the word's ends and at punctuation. In "don't" with the point at 3, the
  // apostrophe is no word character but the "n" before it is, so the result is 0 to 3, "don".
  int32_t from = at, to = at + 1;
  while (from > 0 && wordChar(from - 1)) --from;
  while (to < int32_t(w.Chars) && wordChar(to)) ++to;
  start = {pos.Word, from};
  end = {pos.Word, to};
}

bool TPageText::Find(std::u32string_view needle, TTextPos from, uint32_t flags, TTextPos& start,
                     TTextPos& end) const {
  if (needle.empty() || Words.empty()) return false;
  BuildCodePoints();
  const std::u32string_view text(CodePoints);
  // The search runs over the flat text, so a match may span several words and their separators.
  const size_t n = text.size(), m = needle.size();
  if (m > n) return false;
  const bool exact = flags & ffCaseSensitive;
  auto matches = [&](size_t s) {
    for (size_t j = 0; j < m; ++j) {
      const char32_t c = text[s + j], d = needle[j];
      // A blank in the needle matches any blank, so a phrase is found across a line end or a cell
      // boundary; each blank still stands for exactly one character.
      if (IsBlank(d)) {
        if (!IsBlank(c)) return false;
      } else if (exact ? c != d : Fold(c) != Fold(d)) {
        return false;
      }
    }
    if (flags & ffWholeWords) {
      // A match is refused only where its edge splits a run of word characters: "cat" fails in
      // "cats", while a needle that ends in punctuation may be followed by a letter.
      if (s > 0 && IsWordChar(text[s - 1]) && IsWordChar(text[s])) return false;
      if (s + m < n && IsWordChar(text[s + m]) && IsWordChar(text[s + m - 1])) return false;
    }
    return true;
  };
  const size_t at = size_t(std::clamp<int32_t>(OffsetOf(from), 0, int32_t(n)));
  if (flags & ffBackward) {
    // A backward match must end at or before `from`. Without this test `at - m` would wrap around,
    // being unsigned.
    if (at < m) return false;
    // Starts one above the first candidate because the condition decrements before the body runs;
    // 0 is thus tried last and the loop still ends.
    for (size_t s = std::min(at - m, n - m) + 1; s-- > 0;) {
      if (matches(s)) {
        start = PosAt(int32_t(s));
        end = PosAt(int32_t(s + m));
        return true;
      }
    }
    return false;
  }
  // A match may start at `from` itself, so going on to the next one means passing the end of the
  // last. The search does not wrap to the top of the page.
  for (size_t s = at; s + m <= n; ++s) {
    if (matches(s)) {
      start = PosAt(int32_t(s));
      end = PosAt(int32_t(s + m));
      return true;
    }
  }
  return false;
}

// --- mark-up of a part of the page ----------------------------------------------------------

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  // Quotes are escaped as well because font names go through here into a quoted attribute.
  if (text.find_first_of("&<>\"") == std::string_view::npos) {
    out.append(text);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// The SIZE number of FONT for a point size, or 0 when none gives it.
int32_t SizeNumber(int32_t points) {
  for (size_t i = 0; i < FontSizes.size(); ++i)
    if (FontSizes[i] == points) return int32_t(i) + 1;
  return 0;
}

bool SameFace(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The heading level whose font the words of `g` are in (H1 18 points ... H5 8 points), or 0.
int32_t HeadingLevel(const THTMLGroup& g, const Platform::TFont*& font) {
  for (const auto& element : g.GetElements()) {
    const THTMLElement& child = *element;
    // The first direct label with a font and text decides for the group; later words and nested
    // groups are not looked at. `font` is set only when a level is found, size number 5 giving H1
    // and 1 giving H5.
    if (child.Kind() != TElementKind::Label) continue;
    const auto& label = static_cast<const THTMLLabel&>(child);
    if (!label.Font() || label.Caption().empty()) continue;
    const int32_t number = SizeNumber(label.Font()->GetSize());
    // Hn is Arial of FontSizes[5 - n].
    if (!SameFace(label.Font()->GetName(), "Arial") || number < 1 || number > 5) return 0;
    font = label.Font();
    return 6 - number;
  }
  return 0;
}

void AppendColor(std::string& out, Platform::TColor c) {
  static const char* digits = "0123456789ABCDEF";
  // Red is the low byte, so 0xFF8000 is written as #0080FF.
  const uint32_t rgb[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
  out += '#';
  for (uint32_t v : rgb) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
}

const char* AlignName(THorizontalAlign a) {
  return a == Parser::haCenter ? "CENTER" : a == Parser::haRight ? "RIGHT" : nullptr;
}

// Tags are opened only once a selected word needs them, so that the mark-up holds the structure
// around the selection and nothing of the page outside it.
struct THtmlWriter : TVisitor {
  // One frame per open group, table, row or cell. Those that need no tag get a frame with empty
  // strings, so that each end event pops exactly its own.
  struct TFrame {
    std::string Open, Close;
    const Platform::TFont* Context;  // the font the words inside are measured against
    bool Opened = false;
  };
  struct TBase {
    // The font the mark-up is to be pasted into: what words are compared with where no heading
    // sets a context.
    std::string_view Face;
    int32_t Size;
  };

  const TPageText& T;
  TTextPos A, B;
  TBase Base;
  std::string Out;
  std::vector<TFrame> Frames;
  size_t OpenedFrames = 0;  // frames are opened in order: those below this index are
  int32_t Next = 0;  // the index of the next word of the walk
  bool Started = false, PendingSpace = false, PendingBreak = false, LastWasWord = false;
  std::string InlineClose;  // closes the B and FONT tags open now
  const Platform::TFont* InlineFont = nullptr;

  THtmlWriter(const TPageText& t, TTextPos a, TTextPos b, TBase base) : T(t), A(a), B(b), Base(base) {}

  // Whether the selection still reaches the next word; a rule beyond its end must not be written.
  bool NextInRange() const { return Next < B.Word || (Next == B.Word && B.Char > 0); }
  const Platform::TFont* Context() const { return Frames.empty() ? nullptr : Frames.back().Context; }

  void CloseInline() {
    Out += InlineClose;
    // Forgetting the font makes the next SetInline write its tags anew, even for the same font.
    InlineClose.clear();
    InlineFont = nullptr;
  }
  void Push(std::string open, std::string close, const Platform::TFont* context) {
    // A frame without a font of its own inherits the one around it.
    Frames.push_back({std::move(open), std::move(close), context ? context : Context()});
    LastWasWord = false;
  }
  void Pop() {
    const TFrame& f = Frames.back();
    if (f.Opened && !f.Open.empty()) {
      // Inline tags must close before the frame's own tag to stay properly nested. A frame no
      // selected word opened leaves no trace in the output.
      CloseInline();
      Out += f.Close;
      PendingSpace = PendingBreak = false;
    }
    Frames.pop_back();
    // Without this, a later frame at the same depth would be taken as open already and lose its
    // tag.
    OpenedFrames = std::min(OpenedFrames, Frames.size());
    LastWasWord = false;
  }
  void SetInline(const Platform::TFont* font) {
    if (font == InlineFont) return;
    CloseInline();
    InlineFont = font;
    if (!font) return;
    // Only differences from the surroundings are written: bold words in a bold heading get no B,
    // and a size without a SIZE number is left out.
    const Platform::TFont* context = Context();
    const bool bold = font->GetStyle().Contains(Platform::fsBold) &&
                      !(context && context->GetStyle().Contains(Platform::fsBold));
    const std::string_view face = context ? std::string_view(context->GetName()) : Base.Face;
    const int32_t size = context ? context->GetSize() : Base.Size;
    const Platform::TColor color = context ? context->GetColor() : 0;
    std::string attrs;
    if (!SameFace(font->GetName(), face)) {
      attrs += " FACE=\"";
      AppendEscaped(attrs, font->GetName());
      attrs += '"';
    }
    if (font->GetSize() != size && SizeNumber(font->GetSize()) > 0)
      attrs += " SIZE=" + std::to_string(SizeNumber(font->GetSize()));
    if ((font->GetColor() & 0xFFFFFF) != (color & 0xFFFFFF)) {
      attrs += " COLOR=";
      AppendColor(attrs, font->GetColor());
    }
    if (bold) Out += "<B>";
    if (!attrs.empty()) Out += "<FONT" + attrs + ">";
    // Closes in reverse of the order opened above, FONT inside B.
    InlineClose = std::string(attrs.empty() ? "" : "</FONT>") + (bold ? "</B>" : "");
  }

  void Word(const THTMLLabel& label, const THTMLGroup&, int64_t, int64_t) {
    // Counted before any test: words outside the selection must advance the number too, or it
    // would drift from the word table.
    const int32_t i = Next++;
    if (i < A.Word || i > B.Word) return;
    const int32_t from = i == A.Word ? A.Char : 0;
    const int32_t to = i == B.Word ? B.Char : int32_t(T.Word(i).Chars);
    // A selection that ends before a word's first character takes nothing from it and must not
    // open its tags.
    if (from >= to) return;
    // Opens outermost first. A new tag makes the separator before it needless, while an empty
    // frame leaves both the separator and the inline tags as they are.
    for (; OpenedFrames < Frames.size(); ++OpenedFrames) {
      TFrame& f = Frames[OpenedFrames];
      f.Opened = true;
      if (f.Open.empty()) continue;
      CloseInline();
      Out += f.Open;
      PendingSpace = PendingBreak = false;
    }
    if (label.Font() != InlineFont) CloseInline();  // a space between two fonts stands outside both
    if (Started && PendingBreak) {
      CloseInline();
      Out += "<BR>";
    } else if (Started && PendingSpace) {
      Out += ' ';
    }
    SetInline(label.Font());
    const TPageText::TWord& w = T.Word(i);
    const uint32_t b0 = T.ByteInWord(i, from), b1 = T.ByteInWord(i, to);
    AppendEscaped(Out, std::string_view(T.Text()).substr(w.Byte + b0, b1 - b0));
    Started = true;
    PendingSpace = true;
    PendingBreak = false;
    LastWasWord = true;
  }
  void LineEnd() {
    // A break counts only straight after a selected word; following a paragraph or table, which
    // ends its own line, it would add an empty one.
    if (LastWasWord) PendingBreak = true;
    LastWasWord = false;
  }
  void Rule() {
    if (Started && NextInRange()) {
      CloseInline();
      Out += "<HR>";
      PendingSpace = PendingBreak = false;
    }
    LastWasWord = false;
  }
  void GroupStart(const THTMLGroup& g) {
    const char* align = AlignName(g.HorzAlign);
    const Platform::TFont* font = nullptr;
    // A block around nothing but a table gets no tags, since the table writes its own.
    const bool onlyTable = g.GetElementCount() == 1 && g.GetElement(0).Kind() == TElementKind::Table;
    if (IsBlock(g) && !onlyTable && g.LineBreak >= 0) {
      Push(std::string("<P") + (align ? std::string(" ALIGN=") + align : "") + ">", "</P>", nullptr);
    } else if (IsBlock(g) && !onlyTable && g.HorzAlign == Parser::haCenter) {
      Push("<CENTER>", "</CENTER>", nullptr);
    } else if (!IsBlock(g) && g.LineBreak >= 0 && !(g.Parent && g.Parent->Kind() == TElementKind::Table)) {
      // A heading is recognised by its font, as the tree keeps no tag names. That font becomes the
      // context, so its words carry no FONT or B.
      if (const int32_t level = HeadingLevel(g, font); level > 0) {
        const std::string n = std::to_string(level);
        Push("<H" + n + ">", "</H" + n + ">", font);
      } else {
        Push({}, {}, nullptr);
      }
    } else {
      Push({}, {}, nullptr);
    }
  }
  void GroupEnd(const THTMLGroup&) { Pop(); }
  void TableStart(const THTMLTable& t) {
    std::string open = "<TABLE";
    // Any border at all gives at least BORDER=1, even when the left edge has no width.
    if (t.Border.HorzBorder() > 0 || t.Border.VertBorder() > 0)
      open += " BORDER=" + std::to_string(std::max(t.Border.LeftWidth, 1));
    Push(open + ">", "</TABLE>", nullptr);
  }
  void TableEnd() { Pop(); }
  void RowStart() { Push("<TR>", "</TR>", nullptr); }
  void RowEnd() { Pop(); }
  void CellStart(const THTMLTableCell& cell, int32_t) {
    std::string open = "<TD";
    if (cell.ColSpan > 1) open += " COLSPAN=" + std::to_string(cell.ColSpan);
    if (cell.RowSpan > 1) open += " ROWSPAN=" + std::to_string(cell.RowSpan);
    // WalkTable reports only cells that have a group, so no null test is needed.
    if (const char* align = AlignName(cell.Group->HorzAlign)) open += std::string(" ALIGN=") + align;
    Push(open + ">", "</TD>", nullptr);
  }
  void CellEnd() { Pop(); }
};

}  // namespace

std::string TPageText::Html(TTextPos a, TTextPos b, std::string_view baseFace, int32_t baseSize) const {
  if (!Root || Words.empty()) return {};
  if (b < a) std::swap(a, b);
  THtmlWriter writer(*this, a, b, {baseFace, baseSize});
  // A first guess of a quarter more than the selected text plus 64: 400 characters reserve 564
  // bytes. The string still grows if tags need more.
  writer.Out.reserve(size_t(OffsetOf(b) - OffsetOf(a)) * 5 / 4 + 64);
  WalkPage(*Root, writer);
  // Words placed directly in the root have no frame whose end would close their inline tags.
  writer.CloseInline();
  return std::move(writer.Out);
}

}  // namespace Quire
