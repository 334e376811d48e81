/*
 * Packs text into the eight-byte value or a heap block, and frees that block when the text is
 * replaced, moved over or cleared.
 */
#include "layout/Caption.h"

#include <ostream>

namespace Quire {

TCaption& TCaption::operator=(TCaption&& other) noexcept {
  if (this != &other) {
    Release();
    Raw = other.Raw;
    other.Raw = 0;
  }
  return *this;
}

void TCaption::Assign(std::string_view text) {
  uint64_t raw = 0;
  if (text.size() <= InlineCapacity) {
    if (!text.empty()) {
      // For "abc" the low byte becomes 1 + (3 << 1) = 7 and the letters fill the next three bytes.
      raw = 1u | (uint64_t(text.size()) << 1);
      std::memcpy(reinterpret_cast<char*>(&raw) + 1, text.data(), text.size());
    }
  } else {
    // Built before the old text is released: `text` may point into it.
    const size_t length = text.size();
    // If this throws, the caption still holds its old text.
    char* block = new char[sizeof length + length];
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), length);
    raw = uint64_t(reinterpret_cast<uintptr_t>(block));
  }
  Release();
  Raw = raw;
}

void TCaption::Release() {
  if (Raw && !(Raw & 1u)) delete[] reinterpret_cast<char*>(uintptr_t(Raw));
  Raw = 0;
}

std::ostream& operator<<(std::ostream& os, const TCaption& caption) {
  return os << caption.View();
}

}  // namespace Quire
