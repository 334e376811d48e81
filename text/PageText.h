// The page's text in reading order: every word of the element tree, with a space between words
// of a line, a line end where an element ends a line or a block, and a tab between the cells of a
// table row. Places in the text are held as (word, character) pairs, not pixels, so a selection
// outlives a new layout; the words' boxes are read from the layout separately, for hit-testing
// and for painting a selection.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layout/Group.h"

namespace Quire {

class THTMLLabel;
class THTMLVCLControl;

// A place in the page's text: before character `Char` of word `Word` (Char may equal the word's
// length: after its last character). Characters are bytes of a Windows-1252 page and code points
// of a UTF-8 one.
struct TTextPos {
  int32_t Word = 0;
  int32_t Char = 0;
  friend auto operator<=>(const TTextPos&, const TTextPos&) = default;
};

// Flags of TPageText::Find.
enum TFindFlag : uint32_t {
  ffCaseSensitive = 1,
  ffWholeWords = 2,
  ffBackward = 4,
};

// A word's box on the page (the root painted with its parent's content origin at (0, 0)).
struct TTextBox {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

class TPageText {
 public:
  struct TWord {
    const THTMLLabel* Label;
    uint32_t Byte;   // where the word starts in Text()
    uint32_t Char;   // the same in characters
    uint32_t Bytes;  // its length
    uint32_t Chars;
  };
  // An embedded control and the character offset of the text that follows it.
  struct TControlAt {
    const THTMLVCLControl* Element;
    uint32_t Char;
  };

  TPageText() = default;
  // Reads the tree of `root` (null: an empty text) and the boxes of its current layout. The
  // page's encoding is the one its fonts carry.
  // With the boxes deferred they are left empty until UpdateGeometry (what needs no layout, the
  // text, its slices, mark-up and search, works without them).
  enum class TBoxes : bool { Read, Deferred };
  explicit TPageText(const THTMLGroup* root, TBoxes boxes = TBoxes::Read);

  // Reads the words' boxes again after a new layout of the same tree.
  void UpdateGeometry();

  const std::string& Text() const { return Flat; }
  int32_t CharCount() const { return int32_t(FlatChars); }
  int32_t WordCount() const { return int32_t(Words.size()); }
  const TWord& Word(int32_t index) const { return Words[size_t(index)]; }
  const TTextBox& Box(int32_t index) const { return Boxes[size_t(index)]; }
  // Whether words `index` and `index + 1` are children of one group (labels keep no parent).
  bool NextInSameGroup(int32_t index) const {
    return size_t(index) + 1 < GroupChanges.size() && !GroupChanges[size_t(index) + 1];
  }
  const std::vector<TControlAt>& Controls() const { return ControlList; }
  bool IsUtf8() const { return Utf8; }

  TTextPos Start() const { return {}; }
  TTextPos End() const;
  // The character offset of `pos` in Text(), and back; an offset inside a separator gives the
  // start of the word after it. Positions outside the text are held to it.
  int32_t OffsetOf(TTextPos pos) const;
  TTextPos PosAt(int32_t charOffset) const;
  // The plain text between two positions (in either order), in the page's bytes.
  std::string_view Slice(TTextPos a, TTextPos b) const;
  // The same as mark-up of the page's own tags (paragraphs, headings, bold and font changes,
  // breaks, rules, tables with their spans), with `<`, `>`, `&` and `"` written as entities.
  // Fonts are written relative to `baseFace` / `baseSize`, the view's font.
  std::string Html(TTextPos a, TTextPos b, std::string_view baseFace, int32_t baseSize) const;

  // The place nearest to the page point (x, y): on a word, the character boundary nearest to x;
  // elsewhere the nearest word on the nearest line, before or after it.
  TTextPos HitTest(int32_t x, int32_t y) const;
  // The word around `pos` by ICU's word boundaries, with its dictionaries for Chinese, Japanese
  // and Thai (a position just after a word belongs to it); where no letter is at hand, the whole
  // page word. It may span page words that no separator parts, as ideographs.
  void WordAt(TTextPos pos, TTextPos& start, TTextPos& end) const;
  // The x of character boundary `charIndex` of word `word`, from the word's left edge; a
  // right-to-left word (an odd bidi level) starts at its right edge.
  int32_t CharX(int32_t word, int32_t charIndex) const;

  // Looks for `needle` (code points; a blank matches any separator) from `from`: forwards, the
  // first match starting at or after it; backwards, the last one ending at or before it. A match
  // may span words. Without ffCaseSensitive both sides are compared by full case folding (the
  // default rules, not the Turkic ones: "ß" finds "SS", "ı" does not find "I"); ffWholeWords
  // wants a word boundary (ICU's, with its dictionaries) at both ends. False when there is
  // none; start and end are then unchanged.
  bool Find(std::u32string_view needle, TTextPos from, uint32_t flags, TTextPos& start, TTextPos& end) const;

  // Calls f(word, fromChar, toChar) for each word with characters between a and b whose box may
  // reach the rows top .. bottom (page coordinates, bottom excluded), in reading order.
  template <class F>
  void ForEachSelectedWord(TTextPos a, TTextPos b, int32_t top, int32_t bottom, F&& f) const;

  // The byte offset of character `charIndex` within word `word`.
  uint32_t ByteInWord(int32_t word, int32_t charIndex) const;

  // The part of word `word` holding character `charIndex` that is measured and drawn alone:
  // where it starts in the word (byte and character) and its bytes; the whole word when that
  // is short. Parts end between grapheme clusters, so a question about the characters near a
  // place in a long word needs only its part.
  struct TWordPiece {
    uint32_t Byte = 0, Char = 0, Bytes = 0;
  };
  TWordPiece PieceAt(int32_t word, int32_t charIndex) const;

 private:
  friend struct TTextBuilder;
  void BuildCodePoints() const;
  void FinishGeometry();  // the culling bounds from the boxes
  // The width of the first `charIndex` characters of word `word`.
  int32_t PrefixX(int32_t word, int32_t charIndex) const;
  // The first word whose boxes may reach `top` (prefix bottoms are ascending).
  size_t FirstWordReaching(int32_t top) const;
  // A word longer than a measuring piece, cut as its measurer cuts it: where each piece starts
  // and the width before it (when widths add up over pieces). Made by the first question about
  // such a word, so that a character or a point in it costs a search and one piece, whatever
  // the word's length; about 16 bytes a piece.
  struct TStop {
    uint32_t Byte, Char;
    int64_t X;
  };
  struct TLongWord {
    std::vector<TStop> Stops;
    bool Additive = false;
  };
  const TLongWord* LongWordOf(int32_t word) const;  // null for a word of one piece
  static const TStop& StopBefore(const TLongWord& word, int32_t charIndex);

  const THTMLGroup* Root = nullptr;
  bool Utf8 = false;
  std::string Flat;
  uint32_t FlatChars = 0;
  std::vector<TWord> Words;
  std::vector<bool> GroupChanges;  // per word: its group is not the previous word's
  std::vector<TControlAt> ControlList;
  std::vector<TTextBox> Boxes;
  std::vector<int32_t> PrefixBottom;                         // the lowest bottom of words 0 .. i
  std::vector<int32_t> SuffixTop;                            // the highest top of words i .. n-1
  mutable std::unordered_map<int32_t, TLongWord> LongWords;  // by word, widths of the last layout
  mutable std::u32string CodePoints;                         // Text() decoded, made by the first Find
  // Text() folded (full case folding), made by the first search that ignores case: every
  // folded code point and the character it came from, and where each character's folding starts.
  void BuildFolded() const;
  mutable std::u32string Folded;
  mutable std::vector<uint32_t> FoldedFrom, FoldedAt;
  // Per character offset: whether a word boundary stands there, made by the first whole-word search.
  void BuildWordEdges() const;
  mutable std::vector<bool> WordEdges;
};

template <class F>
void TPageText::ForEachSelectedWord(TTextPos a, TTextPos b, int32_t top, int32_t bottom, F&& f) const {
  if (b < a) std::swap(a, b);
  if (Words.empty() || Boxes.size() != Words.size() || !(a < b)) return;
  const int32_t last = std::min<int32_t>(b.Word, int32_t(Words.size()) - 1);
  size_t i = std::max<size_t>(size_t(std::max(a.Word, 0)), FirstWordReaching(top));
  for (; i <= size_t(last) && SuffixTop[i] < bottom; ++i) {
    const TTextBox& box = Boxes[i];
    if (box.Top >= bottom || int64_t(box.Top) + box.Height <= top) continue;
    const int32_t from = int32_t(i) == a.Word ? a.Char : 0;
    const int32_t to = int32_t(i) == b.Word ? b.Char : int32_t(Words[i].Chars);
    if (from < to) f(int32_t(i), from, to);
  }
}

}  // namespace Quire
