/*
 * Byte-wise upper-casing, trimming and case-blind comparison, independent of any locale. Trim
 * returns a view into its argument, so the caller must keep those bytes alive.
 */
#include "platform/Strings.h"

namespace Platform {

std::string UpperCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpChar(c);
  return result;
}

std::string_view Trim(std::string_view s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && IsTrimmed(s[first])) ++first;
  while (last > first && IsTrimmed(s[last - 1])) --last;
  return s.substr(first, last - first);
}

bool SameText(std::string_view a, std::string_view b) {
  // Upper-casing never changes a length, so texts of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpChar(a[i]) != UpChar(b[i])) return false;
  return true;
}

}  // namespace Platform
