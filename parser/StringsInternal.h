// Byte-level helpers shared by the parser's sources.
#pragma once

#include <string_view>

#include "platform/Strings.h"

namespace Parser::Internal {

using Platform::IsTrimmed;
using Platform::UpChar;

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
