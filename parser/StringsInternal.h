// Byte-level helpers shared by the parser's sources.
#pragma once

#include <string_view>

namespace Parser::Internal {

inline char UpChar(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Codes 0 to 32; bytes above 0x7F are ordinary characters.
inline bool IsTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `s` upper-cased equals `upper` (which is already upper case), without building a copy.
inline bool EqualsUpper(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (UpChar(s[i]) != upper[i]) return false;
  return true;
}

}  // namespace Parser::Internal
