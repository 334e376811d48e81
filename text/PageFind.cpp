// Search in the page's text and the word around a place, by code points.
#include <algorithm>

#include "platform/Encoding.h"
#include "platform/Unicode.h"
#include "text/PageText.h"

namespace Quire {

namespace {

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == 0xA0;
}

}  // namespace

void TPageText::BuildCodePoints() const {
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
  pos.Word = std::clamp<int32_t>(pos.Word, 0, int32_t(Words.size()) - 1);
  const TWord& w = Words[size_t(pos.Word)];
  BuildCodePoints();
  const size_t at = w.Char + uint32_t(std::clamp<int32_t>(pos.Char, 0, int32_t(w.Chars)));
  // A word never spans a blank, so the boundaries are asked of the run of non-blanks around the
  // point only (which may join several page words, as ideographs or a bold part of a word do).
  // A hostile run without blanks is read in a bounded window.
  constexpr size_t Reach = 256;
  size_t lo = at, hi = at;
  while (lo > 0 && at - lo < Reach && !IsBlank(CodePoints[lo - 1])) --lo;
  while (hi < CodePoints.size() && hi - at < Reach && !IsBlank(CodePoints[hi])) ++hi;
  std::string utf8;
  for (size_t i = lo; i < hi; ++i) Platform::AppendUtf8(utf8, CodePoints[i]);
  Platform::TTextBoundaries words(Platform::TTextUnit::Word);
  words.SetText(utf8);
  // The word at the point, else the one ending just before it.
  size_t from = 0, to = 0;
  const char* p = utf8.data();
  const char* stop = p + utf8.size();
  size_t chars = lo, pieceStart = lo;
  for (size_t b = words.Next(); b != Platform::TTextBoundaries::Done && pieceStart <= at; b = words.Next()) {
    while (p < utf8.data() + b && p < stop) {
      Platform::DecodeUtf8(p, stop);
      ++chars;
    }
    if (chars > pieceStart && words.EndsWord() && chars >= at) {
      from = pieceStart;
      to = chars;
      if (chars > at) break;
    }
    pieceStart = chars;
  }
  if (to == from) {
    // No letter at the point: the whole page word.
    start = {pos.Word, 0};
    end = {pos.Word, int32_t(w.Chars)};
    return;
  }
  start = PosAt(int32_t(from));
  // The character before the end lies in a page word, so the end is that word's, not the start
  // of the word after a separator.
  end = PosAt(int32_t(to) - 1);
  ++end.Char;
}

void TPageText::BuildFolded() const {
  if (!Folded.empty() || CodePoints.empty()) return;
  const size_t n = CodePoints.size();
  Folded.reserve(n);
  // Most pages fold character for character: the maps between the two texts are made only once
  // a character folds to more than one (each place before it maps to itself).
  bool mapped = false;
  for (size_t i = 0; i < n; ++i) {
    char32_t f[3];
    const size_t k = Platform::FoldCase(CodePoints[i], f);
    if (k != 1 && !mapped) {
      mapped = true;
      FoldedFrom.reserve(n + 16);
      FoldedAt.reserve(n + 1);
      for (uint32_t j = 0; j < uint32_t(i); ++j) {
        FoldedFrom.push_back(j);
        FoldedAt.push_back(j);
      }
    }
    if (mapped) {
      FoldedAt.push_back(uint32_t(Folded.size()));
      FoldedFrom.insert(FoldedFrom.end(), k, uint32_t(i));
    }
    Folded.append(f, k);
  }
  if (mapped) FoldedAt.push_back(uint32_t(Folded.size()));
}

void TPageText::BuildWordEdges() const {
  if (!WordEdges.empty()) return;
  const size_t n = CodePoints.size();
  WordEdges.assign(n + 1, false);
  WordEdges[0] = WordEdges[n] = true;
  std::string utf8;
  if (!Utf8) {
    utf8.reserve(Flat.size() + Flat.size() / 4);
    for (char32_t c : CodePoints) Platform::AppendUtf8(utf8, c);
  }
  const std::string_view text = Utf8 ? std::string_view(Flat) : std::string_view(utf8);
  Platform::TTextBoundaries words(Platform::TTextUnit::Word);
  words.SetText(text);
  // Boundaries come in order: the character count is carried from one to the next.
  const char* p = text.data();
  const char* end = p + text.size();
  size_t chars = 0;
  for (size_t at = words.Next(); at != Platform::TTextBoundaries::Done; at = words.Next()) {
    while (p < text.data() + at && p < end) {
      Platform::DecodeUtf8(p, end);
      ++chars;
    }
    if (chars <= n) WordEdges[chars] = true;
  }
}

bool TPageText::Find(std::u32string_view needle, TTextPos from, uint32_t flags, TTextPos& start,
                     TTextPos& end) const {
  if (needle.empty() || Words.empty()) return false;
  BuildCodePoints();
  const bool exact = flags & ffCaseSensitive;
  std::u32string foldedNeedle;
  if (!exact) {
    BuildFolded();
    foldedNeedle.reserve(needle.size());
    for (char32_t c : needle) {
      char32_t f[3];
      foldedNeedle.append(f, Platform::FoldCase(c, f));
    }
    needle = foldedNeedle;
  }
  if (flags & ffWholeWords) BuildWordEdges();
  // The text searched: the characters, or their folding; `source` maps a place in it back to
  // the character offset, `place` a character offset to it.
  const std::u32string_view text = exact ? std::u32string_view(CodePoints) : std::u32string_view(Folded);
  // Without maps the folded text's places are the characters' own.
  const bool same = exact || FoldedAt.empty();
  auto source = [&](size_t i) -> size_t {
    if (same) return std::min(i, CodePoints.size());
    return i < FoldedFrom.size() ? FoldedFrom[i] : CodePoints.size();
  };
  auto place = [&](size_t c) -> size_t { return same ? c : FoldedAt[std::min(c, FoldedAt.size() - 1)]; };
  // A folded match starts and ends where a character's folding does: "s" alone never finds
  // half of an "ß".
  auto onEdge = [&](size_t i) {
    return same || i == 0 || i >= text.size() || FoldedFrom[i] != FoldedFrom[i - 1];
  };
  const size_t n = text.size(), m = needle.size();
  if (m > n) return false;
  auto matches = [&](size_t s) {
    for (size_t j = 0; j < m; ++j) {
      const char32_t c = text[s + j], d = needle[j];
      if (IsBlank(d)) {
        if (!IsBlank(c)) return false;
      } else if (c != d) {
        return false;
      }
    }
    if (!onEdge(s) || !onEdge(s + m)) return false;
    if ((flags & ffWholeWords) && (!WordEdges[source(s)] || !WordEdges[source(s + m)])) return false;
    return true;
  };
  auto found = [&](size_t s) {
    start = PosAt(int32_t(source(s)));
    end = PosAt(int32_t(source(s + m)));
    return true;
  };
  const size_t at = place(size_t(std::clamp<int32_t>(OffsetOf(from), 0, int32_t(CodePoints.size()))));
  if (flags & ffBackward) {
    if (at < m) return false;
    for (size_t s = std::min(at - m, n - m) + 1; s-- > 0;)
      if (matches(s)) return found(s);
    return false;
  }
  for (size_t s = at; s + m <= n; ++s)
    if (matches(s)) return found(s);
  return false;
}

}  // namespace Quire
