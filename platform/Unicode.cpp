#include "platform/Unicode.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "platform/Encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

namespace {

// --- line breaks without the iterator ---------------------------------------------------------
//
// Prose in the alphabetic scripts is nearly all letters, digits, spaces and a little
// punctuation, and in such text UAX #14 breaks only after runs of spaces. Texts made only of the
// classes below are cut there directly, which keeps a page of Latin prose as cheap to load in
// UTF-8 as in Windows-1252; anything else goes to ICU. The classes come from ICU itself, and a
// test holds this against ICU's iterator on random texts of these classes.

enum TLineClass : uint8_t {
  lcOther,    // anything the shortcut does not handle: the text goes to ICU
  lcSpace,    // U+0020
  lcAlpha,    // AL, HL, AI
  lcDigit,    // NU
  lcInfix,    // IS: , . : ;
  lcQuote,    // QU: no break on either side (LB19)
  lcClose,    // CP: ) ]
  lcGlue,     // GL: no break on either side (LB12, LB12a)
  lcMark,     // CM: takes the class of what it follows (LB9)
  lcExclaim,  // EX: ! ?
  lcStart,    // before the text's first character: no break there in any case (LB2)
  // Only as the state of the scan below:
  lcInfixAfterDigit,  // an infix with a digit before it
  lcReject,           // the text has another opportunity, or one the scan cannot tell
  lcCount,
};

constexpr char32_t ClassTableSize = 0x800;

const std::array<TLineClass, ClassTableSize>& LineClasses() {
  static const std::array<TLineClass, ClassTableSize> table = [] {
    std::array<TLineClass, ClassTableSize> t{};
    for (char32_t c = 0; c < ClassTableSize; ++c) {
      TLineClass k = lcOther;
      switch (u_getIntPropertyValue(UChar32(c), UCHAR_LINE_BREAK)) {
        case U_LB_SPACE:
          k = c == ' ' ? lcSpace : lcOther;
          break;
        case U_LB_ALPHABETIC:
        case U_LB_HEBREW_LETTER:
        case U_LB_AMBIGUOUS:
          k = lcAlpha;
          break;
        case U_LB_NUMERIC:
          k = lcDigit;
          break;
        case U_LB_INFIX_NUMERIC:
          k = lcInfix;
          break;
        case U_LB_QUOTATION:
          k = lcQuote;
          break;
        case U_LB_CLOSE_PARENTHESIS:
          k = lcClose;
          break;
        case U_LB_GLUE:
          k = lcGlue;
          break;
        case U_LB_COMBINING_MARK:
          k = lcMark;
          break;
        case U_LB_EXCLAMATION:
          k = lcExclaim;
          break;
        default:
          break;
      }
      t[c] = k;
    }
    return t;
  }();
  return table;
}

// Whether UAX #14 may break between `before` and `after` inside a run without spaces, `beforeThat`
// being the class before `before`. Letters and digits never break from what follows (LB13, LB19,
// LB23, LB28), nor does anything from a closing parenthesis, an infix, a quote or glue (LB29,
// LB30, LB12) but for the cases below.
bool MayBreakBetween(TLineClass beforeThat, TLineClass before, TLineClass after) {
  const bool letter = after == lcAlpha || after == lcDigit;
  if (before == lcExclaim) return letter;  // "wow!great" breaks after "!"
  // A digit after an infix is part of a number only when a digit came before it (LB25).
  if (before == lcInfix && after == lcDigit) return beforeThat != lcDigit;
  return false;
}

// The scan's state after class `k` in state `state` (the class before, an infix also telling
// whether a digit came before it).
TLineClass Step(TLineClass state, TLineClass k) {
  if (k == lcOther) return lcReject;
  if (k == lcSpace) return lcSpace;
  // After a space a run must start with a letter or digit: nothing forbids a break before one
  // (LB13 and LB19 forbid it before punctuation and quotes, LB10 makes a lone mark a letter).
  if (state == lcSpace) return k == lcAlpha || k == lcDigit ? k : lcReject;
  if (state == lcStart)
    return k == lcMark ? lcReject : k;  // the text goes on from a tag: a mark is not for us
  if (k == lcMark) return state;        // attached: the run goes on with the class before it
  const bool afterDigit = state == lcInfixAfterDigit;
  const TLineClass before = afterDigit ? lcInfix : state;
  if (MayBreakBetween(afterDigit ? lcDigit : lcOther, before, k)) return lcReject;
  if (k == lcInfix && before == lcDigit) return lcInfixAfterDigit;
  return k;
}

struct TScanTables {
  std::array<std::array<TLineClass, lcCount>, lcCount> Next;
  // By the last byte of a run PlainRun passed: its continuation bytes end letters.
  std::array<TLineClass, 0x100> Ascii;
};

const TScanTables& ScanTables() {
  static const TScanTables tables = [] {
    TScanTables t{};
    for (int s = 0; s < lcCount; ++s)
      for (int k = 0; k < lcCount; ++k)
        t.Next[size_t(s)][size_t(k)] = s == lcReject ? lcReject : Step(TLineClass(s), TLineClass(k));
    for (char32_t c = 0; c < 0x80; ++c) t.Ascii[c] = LineClasses()[c];
    for (char32_t c = 0x80; c < 0xC0; ++c) t.Ascii[c] = lcAlpha;
    return t;
  }();
  return tables;
}

// Per byte of eight ASCII bytes: 0x80 where lo <= byte <= hi. A byte of 0x80 or more may carry
// into the bytes after it, never into those before.
inline uint64_t BytesWithin(uint64_t v, unsigned char lo, unsigned char hi) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  return (v + (0x80 - lo) * ones) & ~(v + (0x7F - hi) * ones) & (0x80 * ones);
}

inline bool IsPlain(unsigned char b) {
  const unsigned char lower = b | 0x20;
  return (lower >= 'a' && lower <= 'z') || (b >= '0' && b <= '9') || b == ' ';
}

#if defined(__SSE2__)
// 0xFF for each of sixteen bytes within [lo, hi]: SSE2 compares signed bytes only, so the range
// is moved to start at -128.
inline __m128i Within(__m128i v, char lo, char hi) {
  const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - lo)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(char(0x80 + (hi - lo + 1))));
}

// A bit for each of the sixteen bytes at `p` that is an ASCII letter, digit or space, or a byte
// of one of the letters U+00C0-U+00FF (all letters to the line breaker: AL, or AI for the two
// signs among them), its lead 0xC3 counted only with the continuation byte after it.
inline unsigned PlainBytes(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ascii =
      _mm_or_si128(_mm_or_si128(Within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'), Within(v, '0', '9')),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
  const unsigned leads = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC3)))));
  const unsigned continuations = unsigned(_mm_movemask_epi8(Within(v, char(0x80), char(0xBF))));
  const unsigned pairs = leads & (continuations >> 1);
  return unsigned(_mm_movemask_epi8(ascii)) | pairs | pairs << 1;
}
#endif

// How many bytes from `p` on PlainBytes takes (where SSE2 is not there, ASCII ones only): prose
// is mostly such runs, and classifying them many bytes at a time keeps the scan off the
// per-character tables. A run never ends inside a character.
size_t PlainRun(const char* p, const char* end) {
  const char* q = p;
#if defined(__SSE2__)
  for (; end - q >= 16; q += 16) {
    const unsigned mask = PlainBytes(q);
    if (mask != 0xFFFF) return size_t(q - p) + size_t(__builtin_ctz(~mask));
  }
  if (q < end && end - p >= 16) {
    // The rest, as the end of the text's last sixteen bytes: the bits of those already taken
    // shift out, and the zeros shifted in stop the run at the text's end.
    const auto taken = unsigned(q - (end - 16));
    return size_t(q - p) + size_t(__builtin_ctz(~(PlainBytes(end - 16) >> taken)));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t high = 0x8080808080808080ull;
    while (end - q >= 8) {
      uint64_t v;
      std::memcpy(&v, q, 8);
      const uint64_t plain = (BytesWithin(v | 0x2020202020202020ull, 'a', 'z') | BytesWithin(v, '0', '9') |
                              BytesWithin(v, ' ', ' ')) &
                             ~v & high;
      if (plain != high) return size_t(q - p) + size_t(__builtin_ctzll(~plain & high)) / 8;
      q += 8;
    }
  }
  while (q < end && IsPlain(static_cast<unsigned char>(*q))) ++q;
  return size_t(q - p);
}

}  // namespace

bool TProseScan::Feed(std::string_view text) {
  const auto& classes = LineClasses();
  const TScanTables& tables = ScanTables();
  const char* p = text.data();
  const char* end = p + text.size();
  // From these states letters, digits and spaces never reject, and leave the class of the last
  // of them.
  constexpr unsigned runStates = 1u << lcStart | 1u << lcSpace | 1u << lcAlpha | 1u << lcDigit;
  auto state = State == 0 ? lcStart : TLineClass(State - 1);
  while (p < end && state != lcReject) {
    if (runStates >> state & 1u) {
      const size_t run = PlainRun(p, end);
      if (run != 0) {
        p += run;
        state = tables.Ascii[static_cast<unsigned char>(p[-1])];
        if (p == end) break;
      }
    }
    const auto b = static_cast<unsigned char>(*p);
    TLineClass k;
    if (b < 0x80) {
      k = tables.Ascii[b];
      ++p;
    } else if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      k = classes[(char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F)];
      HighLead |= b >= 0xD6;
      p += 2;
    } else {
      HighLead = true;
      k = lcOther;  // three- and four-byte characters, and bad sequences
    }
    state = tables.Next[state][k];
  }
  State = uint8_t(state + 1);
  return state != lcReject;
}

bool LineBreaksOnlyAfterSpaces(std::string_view text) {
  TProseScan scan;
  return scan.Feed(text);
}

namespace {

// --- ICU's iterators --------------------------------------------------------------------------

UBreakIteratorType IcuType(TTextUnit unit) {
  switch (unit) {
    case TTextUnit::Grapheme:
      return UBRK_CHARACTER;
    case TTextUnit::Word:
      return UBRK_WORD;
    case TTextUnit::Line:
      break;
  }
  return UBRK_LINE;
}

}  // namespace

struct TTextBoundaries::TImpl {
  TTextUnit Unit;
  UBreakIterator* Iterator = nullptr;
  UText Text = UTEXT_INITIALIZER;
  std::string_view View;
  // The shortcut for line breaks: boundaries after space runs, found by scanning.
  bool Scanning = false;
  size_t ScanAt = 0;
  int32_t LastStatus = 0;

  explicit TImpl(TTextUnit unit) : Unit(unit) {}
  ~TImpl() {
    utext_close(&Text);
    if (Iterator) ubrk_close(Iterator);
  }
  // Opened with the first text that needs it: opening loads the unit's rules (a megabyte of a
  // process that never selects or never cuts a UTF-8 text).
  void Open() {
    if (Iterator) return;
    UErrorCode status = U_ZERO_ERROR;
    Iterator = ubrk_open(IcuType(Unit), "", nullptr, 0, &status);
    if (U_FAILURE(status)) throw std::bad_alloc();
  }

  // Boundaries of a scanned text: 0, the end of every run of spaces that more text follows,
  // and the text's end.
  bool ScanBoundary(size_t i) const { return View[i - 1] == ' ' && View[i] != ' '; }
  size_t ScanFollowing(size_t offset) const {
    const size_t n = View.size();
    size_t i = offset + 1;
    while (i < n && !ScanBoundary(i)) ++i;
    return std::min(i, n);
  }
  size_t ScanPreceding(size_t offset) const {
    if (offset > View.size()) return View.size();
    if (offset <= 1) return 0;
    size_t i = offset - 1;
    while (i > 0 && !ScanBoundary(i)) --i;
    return i;
  }
};

TTextBoundaries::TTextBoundaries(TTextUnit unit) : Impl(std::make_unique<TImpl>(unit)) {}

TTextBoundaries::~TTextBoundaries() = default;

void TTextBoundaries::SetText(std::string_view utf8) {
  TImpl& d = *Impl;
  d.View = utf8;
  d.LastStatus = 0;
  d.Scanning = d.Unit == TTextUnit::Line && LineBreaksOnlyAfterSpaces(utf8);
  d.ScanAt = 0;
  if (d.Scanning) return;
  d.Open();
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&d.Text, utf8.data(), int64_t(utf8.size()), &status);
  ubrk_setUText(d.Iterator, &d.Text, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();
}

size_t TTextBoundaries::Next() {
  TImpl& d = *Impl;
  if (d.Scanning) {
    if (d.ScanAt >= d.View.size()) return Done;
    d.ScanAt = d.ScanFollowing(d.ScanAt);
    return d.ScanAt;
  }
  if (!d.Iterator) return Done;  // no text yet
  const int32_t b = ubrk_next(d.Iterator);
  if (b == UBRK_DONE) return Done;
  d.LastStatus = ubrk_getRuleStatus(d.Iterator);
  return size_t(b);
}

size_t TTextBoundaries::Following(size_t offset) {
  TImpl& d = *Impl;
  if (offset >= d.View.size()) return d.View.size();
  if (d.Scanning) return d.ScanAt = d.ScanFollowing(offset);
  const int32_t b = ubrk_following(d.Iterator, int32_t(offset));
  return b == UBRK_DONE ? d.View.size() : size_t(b);
}

size_t TTextBoundaries::Preceding(size_t offset) {
  TImpl& d = *Impl;
  if (d.Scanning) return d.ScanAt = d.ScanPreceding(offset);
  if (offset > d.View.size()) return d.View.size();
  if (!d.Iterator) return 0;
  const int32_t b = ubrk_preceding(d.Iterator, int32_t(offset));
  return b == UBRK_DONE ? 0 : size_t(b);
}

bool TTextBoundaries::IsBoundary(size_t offset) {
  TImpl& d = *Impl;
  if (offset == 0 || offset >= d.View.size()) return offset <= d.View.size();
  if (d.Scanning) return d.ScanBoundary(offset);
  return ubrk_isBoundary(d.Iterator, int32_t(offset)) != 0;
}

bool TTextBoundaries::EndsWord() const {
  const int32_t s = Impl->LastStatus;
  return s >= UBRK_WORD_NONE_LIMIT;
}

size_t ClusterPiece(std::string_view text, size_t from, size_t maxBytes) {
  if (from >= text.size()) return 0;
  const size_t rest = text.size() - from;
  if (maxBytes == 0) maxBytes = 1;
  if (rest <= maxBytes) return rest;
  // Whether a cluster ends at the cut depends on a few characters around it only: a window
  // starting at `from` (a cluster's start) and reaching well past the cut gives the same answer.
  const std::string_view window = text.substr(from, std::min(rest, 2 * maxBytes + 64));
  thread_local TTextBoundaries clusters(TTextUnit::Grapheme);
  clusters.SetText(window);
  // ICU moves an offset inside a character back to its start: go there first, so that a
  // cluster boundary at that start still counts.
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(window[cut]) & 0xC0) == 0x80) --cut;
  if (cut > 0 && !clusters.IsBoundary(cut)) cut = clusters.Preceding(cut);
  if (cut > 0) return cut;
  return CharacterPiece(text, from, maxBytes, teUtf8);
}

size_t TextPiece(std::string_view text, size_t from, size_t maxBytes, TTextEncoding encoding) {
  return encoding == teUtf8 ? ClusterPiece(text, from, maxBytes)
                            : CharacterPiece(text, from, maxBytes, encoding);
}

struct TBidiResolver::TImpl {
  UBiDi* Bidi = nullptr;
  const UBiDiLevel* Levels = nullptr;
  size_t Length = 0;
  uint8_t ParaLevel = 0;
};

TBidiResolver::TBidiResolver() : Impl(std::make_unique<TImpl>()) {
  UErrorCode status = U_ZERO_ERROR;
  Impl->Bidi = ubidi_openSized(0, 0, &status);
  if (U_FAILURE(status) || !Impl->Bidi) throw std::bad_alloc();
}

TBidiResolver::~TBidiResolver() {
  ubidi_close(Impl->Bidi);
}

uint8_t TBidiResolver::Resolve(const char16_t* utf16, size_t length) {
  TImpl& d = *Impl;
  d.Levels = nullptr;
  d.Length = 0;
  d.ParaLevel = 0;
  if (length == 0 || length > size_t(INT32_MAX)) return 0;
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(d.Bidi, reinterpret_cast<const UChar*>(utf16), int32_t(length), UBIDI_DEFAULT_LTR, nullptr,
                &status);
  if (U_FAILURE(status)) return 0;
  d.ParaLevel = ubidi_getParaLevel(d.Bidi) & 1;
  const UBiDiLevel* levels = ubidi_getLevels(d.Bidi, &status);
  if (U_FAILURE(status)) return d.ParaLevel;
  d.Levels = levels;
  d.Length = length;
  return d.ParaLevel;
}

uint8_t TBidiResolver::Level(size_t unit) const {
  const TImpl& d = *Impl;
  if (!d.Levels) return d.ParaLevel;
  return unit < d.Length ? d.Levels[unit] : d.ParaLevel;
}

bool HasRightToLeft(std::string_view utf8) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
#if defined(__SSE2__)
    // Sixteen bytes at once to the first that is D6 or above (no continuation byte is); the
    // rest of a text as the end of its last sixteen bytes.
    if (utf8.size() >= 16) {
      const char* block = std::min(p, end - 16);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
      const __m128i none = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(char(0xD5))), _mm_setzero_si128());
      const unsigned high = ~unsigned(_mm_movemask_epi8(none)) & 0xFFFF;
      const unsigned ahead = high >> unsigned(p - block);
      if (ahead == 0) {
        p = block + 16;
        continue;
      }
      p += __builtin_ctz(ahead);
    }
#endif
    // Eight bytes at once while none is D6 or above.
    if (end - p >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      constexpr uint64_t high = 0x8080808080808080ull;
      if ((v & ((v & ~high) + 0x2A2A2A2A2A2A2A2Aull) & high) == 0) {
        p += 8;
        continue;
      }
    }
    // Everything below U+0590 (one- and two-byte forms up to D5) is left to right or neutral,
    // and so is U+3000 to U+EFFF (leads E3 to EE: the East Asian scripts). Continuation bytes
    // are passed by one at a time.
    const auto lead = static_cast<unsigned char>(*p);
    if (lead < 0xD6 || (lead >= 0xE3 && lead <= 0xEE)) {
      ++p;
      continue;
    }
    const char32_t c = DecodeUtf8(p, end);
    switch (u_charDirection(UChar32(c))) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
      default:
        break;
    }
  }
  return false;
}

size_t FoldCase(char32_t c, char32_t out[3]) {
  if (c < 0x80) {
    out[0] = c >= 'A' && c <= 'Z' ? c + 32 : c;
    return 1;
  }
  UChar src[2];
  int32_t srcLength = 0;
  UBool error = false;
  U16_APPEND(src, srcLength, 2, UChar32(c), error);
  if (error) {
    out[0] = c;
    return 1;
  }
  // Full folding gives at most three code points (U+0390 gives three), six units at most.
  UChar folded[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(folded, 8, src, srcLength, U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status) || n <= 0) {
    out[0] = c;
    return 1;
  }
  size_t count = 0;
  for (int32_t i = 0; i < n && count < 3;) {
    UChar32 cp;
    U16_NEXT(folded, i, n, cp);
    out[count++] = char32_t(cp);
  }
  return count;
}

}  // namespace Platform
