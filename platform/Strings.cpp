/*
 * Byte-wise string helpers that consult no locale and leave bytes above 0x7F as they are.
 */
#include "platform/Strings.h"

namespace Platform {

std::string UpperCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpChar(c);
  return result;
}

// The result is a view into `s`, so the caller's text must outlive it.
std::string_view Trim(std::string_view s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && IsTrimmed(s[first])) ++first;
  while (last > first && IsTrimmed(s[last - 1])) --last;
  return s.substr(first, last - first);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpChar(a[i]) != UpChar(b[i])) return false;
  return true;
}

std::string OneLine(std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    // Unsigned, since a negative char would pass the test below 0x20 and index `hex` out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      // A line feed, byte 10, comes out as \x0a.
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace Platform
