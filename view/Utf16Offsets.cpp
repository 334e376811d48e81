#include "view/Utf16Offsets.h"

#include <algorithm>

namespace Quire {

TUtf16Offsets::TUtf16Offsets(std::string_view text, Platform::TTextEncoding encoding) {
  if (encoding != Platform::teUtf8) return;
  const char* p = text.data();
  const char* end = p + text.size();
  for (int32_t offset = 0; p < end; ++offset) {
    // Only a four-byte lead starts a character past U+FFFF; anything else is one character to skip.
    if (static_cast<unsigned char>(*p) < 0xF0) {
      Platform::DecodeUtf8(p, end);
      continue;
    }
    if (Platform::DecodeUtf8(p, end) >= 0x10000) Astral.push_back(offset);
  }
}

int32_t TUtf16Offsets::UnitsOf(int32_t offset) const {
  const auto before = std::lower_bound(Astral.begin(), Astral.end(), offset) - Astral.begin();
  return offset + int32_t(before);
}

int32_t TUtf16Offsets::CharAt(int32_t units) const {
  // The i-th two-unit character starts at unit Astral[i] + i: count those that start before.
  size_t lo = 0, hi = Astral.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (int64_t(Astral[mid]) + int64_t(mid) < units)
      lo = mid + 1;
    else
      hi = mid;
  }
  // lo characters of two units start before `units`; the last of them may hold it as its second.
  if (lo > 0 && int64_t(Astral[lo - 1]) + int64_t(lo - 1) + 1 == units) return Astral[lo - 1];
  return int32_t(std::max<int64_t>(0, int64_t(units) - int64_t(lo)));
}

}  // namespace Quire
