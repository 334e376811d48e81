// Search in the page's text and the word around a place, by code points.
#include <algorithm>

#include "platform/Encoding.h"
#include "text/PageText.h"

namespace Quire {

namespace {

// Simple case folding of the scripts a page of these encodings is likely to hold: Latin
// (Latin-1 and Extended-A), Greek and Cyrillic.
char32_t Fold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs, upper case first: even upper in 0100-0137 and 014A-0177, odd upper elsewhere.
    const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return evenUpper ? (c | 1u) : ((c & 1u) ? c + 1 : c);
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  // Punctuation, symbols and spaces of the general blocks are no part of a word.
  return !(c >= 0x2000 && c <= 0x2BFF) && c != 0xFFFD;
}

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
  const int32_t k = std::clamp<int32_t>(pos.Char, 0, int32_t(w.Chars));
  auto wordChar = [&](int32_t i) { return IsWordChar(CodePoints[w.Char + uint32_t(i)]); };
  // The run of letters and digits at the point (or just before it); else the whole word.
  int32_t at = k < int32_t(w.Chars) && wordChar(k) ? k : (k > 0 && wordChar(k - 1) ? k - 1 : -1);
  if (at < 0) {
    start = {pos.Word, 0};
    end = {pos.Word, int32_t(w.Chars)};
    return;
  }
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
  const size_t n = text.size(), m = needle.size();
  if (m > n) return false;
  const bool exact = flags & ffCaseSensitive;
  auto matches = [&](size_t s) {
    for (size_t j = 0; j < m; ++j) {
      const char32_t c = text[s + j], d = needle[j];
      if (IsBlank(d)) {
        if (!IsBlank(c)) return false;
      } else if (exact ? c != d : Fold(c) != Fold(d)) {
        return false;
      }
    }
    if (flags & ffWholeWords) {
      if (s > 0 && IsWordChar(text[s - 1]) && IsWordChar(text[s])) return false;
      if (s + m < n && IsWordChar(text[s + m]) && IsWordChar(text[s + m - 1])) return false;
    }
    return true;
  };
  const size_t at = size_t(std::clamp<int32_t>(OffsetOf(from), 0, int32_t(n)));
  if (flags & ffBackward) {
    if (at < m) return false;
    for (size_t s = std::min(at - m, n - m) + 1; s-- > 0;) {
      if (matches(s)) {
        start = PosAt(int32_t(s));
        end = PosAt(int32_t(s + m));
        return true;
      }
    }
    return false;
  }
  for (size_t s = at; s + m <= n; ++s) {
    if (matches(s)) {
      start = PosAt(int32_t(s));
      end = PosAt(int32_t(s + m));
      return true;
    }
  }
  return false;
}

}  // namespace Quire
