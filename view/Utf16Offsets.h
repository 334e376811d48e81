// Offsets in the page's text counted in UTF-16 units, as Qt's text interfaces count them, beside
// the page text's own offsets in characters: a character beyond the Basic Multilingual Plane is
// one character and two units.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

namespace Quire {

class TUtf16Offsets {
 public:
  TUtf16Offsets() = default;
  TUtf16Offsets(std::string_view text, Platform::TTextEncoding encoding);

  // The units before character `offset` (0 .. the text's characters).
  int32_t UnitsOf(int32_t offset) const;
  // The character at unit `units`; a unit inside a surrogate pair gives the pair's character.
  int32_t CharAt(int32_t units) const;

 private:
  std::vector<int32_t> Astral;  // the offsets of the characters that take two units, ascending
};

}  // namespace Quire
