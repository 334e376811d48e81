// The string conventions of every layer: bytes are upper-cased a to z only, trimming removes the
// codes 0 to 32 (bytes above 0x7F are ordinary characters), and names compare without case.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

inline constexpr char UpChar(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

inline constexpr bool IsTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string UpperCase(std::string_view s);
std::string_view Trim(std::string_view s);
// Equal once both are upper-cased.
bool SameText(std::string_view a, std::string_view b);
// A name as messages show it: control bytes (a line end) as \xhh and a backslash doubled, so that
// a name can neither split a message nor pass for another.
std::string OneLine(std::string_view s);

}  // namespace Platform
