#include "platform/Encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Platform {

namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

bool IsAscii(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    high |= v;
  }
  for (; n > 0; ++p, --n) high |= uint64_t(static_cast<unsigned char>(*p));
  return (high & 0x8080808080808080ull) == 0;
}

bool IsLatin1(std::string_view utf8) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (end - p >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      if ((v & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      ++p;
      continue;
    }
    if (end - p < 2 || !IsContinuation(static_cast<unsigned char>(p[1]))) return false;
    const auto next = static_cast<unsigned char>(p[1]);
    if (!(b == 0xC3 || (b == 0xC2 && next >= 0xA0))) return false;
    p += 2;
  }
  return true;
}

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return Cp1252High[byte - 0x80];
  return byte;
}

char32_t DecodeUtf8(const char*& p, const char* end) {
  const auto lead = static_cast<unsigned char>(*p++);
  if (lead < 0x80) return lead;
  int need;
  char32_t cp;
  // The range the next byte must fall in: narrower after E0, ED, F0 and F4, which rules out
  // overlong forms, surrogates and values past U+10FFFF at the first byte that shows them.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return ReplacementCharacter;  // a continuation byte, C0, C1 or F5 to FF
  }
  for (; need > 0; --need) {
    // The byte that does not fit is not consumed: it starts the next character.
    if (p == end) return ReplacementCharacter;
    const auto b = static_cast<unsigned char>(*p);
    if (b < lo || b > hi) return ReplacementCharacter;
    cp = (cp << 6) | (b & 0x3F);
    ++p;
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

size_t CharacterCount(std::string_view text, TTextEncoding encoding) {
  if (encoding != teUtf8) return text.size();
  const char* p = text.data();
  const char* end = p + text.size();
  size_t count = 0;
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    // Text is mostly ASCII and two-byte letters (accented Latin, Greek, Cyrillic): those are
    // counted here, anything else by the full decoder.
    if (b < 0x80) {
      ++p;
    } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && IsContinuation(static_cast<unsigned char>(p[1]))) {
      p += 2;
    } else {
      DecodeUtf8(p, end);
    }
    ++count;
  }
  return count;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = ReplacementCharacter;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

size_t DecodeToUtf16(std::string_view text, TTextEncoding encoding, char16_t* out) {
  char16_t* d = out;
  if (encoding != teUtf8) {
    for (const char c : text) *d++ = char16_t(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return text.size();
  }
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      *d++ = char16_t(*p++);
      continue;
    }
    // Four bytes become a surrogate pair, anything shorter one unit: never more units than bytes.
    const char32_t cp = DecodeUtf8(p, end);
    if (cp >= 0x10000) {
      *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
      *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      *d++ = char16_t(cp);
    }
  }
  return size_t(d - out);
}

size_t CharacterPiece(std::string_view text, size_t from, size_t maxBytes, TTextEncoding encoding) {
  if (from >= text.size()) return 0;
  const size_t rest = text.size() - from;
  if (maxBytes == 0) maxBytes = 1;
  if (rest <= maxBytes) return rest;
  const size_t cut = from + maxBytes;
  if (encoding != teUtf8 || !IsContinuation(static_cast<unsigned char>(text[cut]))) return maxBytes;
  // A character's lead is at most three bytes before its last byte; any other byte starts a new
  // character, so cutting before one never changes what either side decodes to.
  const size_t low = cut - std::min<size_t>(3, maxBytes);
  size_t lead = cut;
  for (size_t i = cut; i-- > low;) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
      lead = i;
      break;
    }
  }
  if (lead == cut) return maxBytes;  // the byte at the cut continues no character
  const char* p = text.data() + lead;
  DecodeUtf8(p, text.data() + text.size());
  const size_t after = size_t(p - text.data());
  if (after <= cut) return maxBytes;                // that character ends before the cut
  return lead > from ? lead - from : after - from;  // before it, or the one character whole
}

std::string_view FirstCharacters(std::string_view s, size_t count, TTextEncoding encoding) {
  if (s.size() <= count) return s;
  if (encoding != teUtf8) return s.substr(0, count);
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(s[i])) && i > 0) continue;
    if (seen++ == count) return s.substr(0, i);
  }
  return s;
}

}  // namespace Platform
