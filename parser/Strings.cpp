// The integer conversion of the unit.
#include <cstdint>

#include "parser/Parser.h"
#include "parser/StringsInternal.h"

namespace Parser {

// Picks the hex or the decimal reading by the first character that is not a space and must consume
// the text to its end. `result` is written only on success, so a failed call leaves the caller's
// value alone.
bool StrToIntChecked(std::string_view s, int32_t& result) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return false;

  if (s[i] == '$') {
    ++i;
    const size_t digits = s.size() - i;
    if (digits < 1 || digits > 8) return false;
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
      const int d = Internal::HexDigit(s[i]);
      if (d < 0) return false;
      value = (value << 4) | uint32_t(d);
    }
    result = int32_t(value);  // a bit pattern: "$FFFFFFFF" is -1
    return true;
  }

  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so a long run of digits stops before 64 bits can overflow:
    // "-2147483648" just fits its limit, "2147483648" fails.
    if (value > limit) return false;
  }
  result = int32_t(negative ? -value : value);
  return true;
}

}  // namespace Parser
