// The text of a word label, kept in eight bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Quire {

// The text of a label in eight bytes: a page holds one label per word, so the caption is kept
// small. Texts of up to 7 bytes live inline; longer ones in one heap block of their own.
// Read it as a std::string_view; assign it from one.
class TCaption {
 public:
  static constexpr size_t InlineCapacity = 7;

  TCaption() = default;
  TCaption(std::string_view text) { Assign(text); }  // NOLINT: converts like a string
  TCaption(const TCaption& other) { Assign(other.View()); }
  TCaption(TCaption&& other) noexcept : Raw(other.Raw) { other.Raw = 0; }
  TCaption& operator=(const TCaption& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  TCaption& operator=(TCaption&& other) noexcept;
  TCaption& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ~TCaption() { Release(); }
  void assign(std::string_view text) { Assign(text); }
  void assign(const char* text, size_t length) { Assign({text, length}); }
  void clear() { Release(); }

  std::string_view View() const {
    if (Raw & 1u) return {InlineBytes(), size_t((Raw >> 1) & 7u)};
    if (!Raw) return {};
    const char* block = reinterpret_cast<const char*>(uintptr_t(Raw));
    size_t length;
    std::memcpy(&length, block, sizeof length);
    return {block + sizeof length, length};
  }
  operator std::string_view() const { return View(); }  // NOLINT
  const char* data() const { return View().data(); }
  size_t size() const { return View().size(); }
  bool empty() const { return size() == 0; }
  std::string str() const { return std::string(View()); }

  friend bool operator==(const TCaption& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const TCaption& a, const TCaption& b) { return a.View() == b.View(); }

 private:
  static_assert(std::endian::native == std::endian::little, "the inline tag is the low byte");
  static_assert(sizeof(uintptr_t) <= sizeof(uint64_t));
  // Inline: bit 0 set, bits 1-3 the length, bytes 1-7 the text. Otherwise 0 (empty) or the
  // address of a block [size_t length][bytes]; heap blocks are at least 2-aligned, so bit 0 is
  // clear.
  const char* InlineBytes() const { return reinterpret_cast<const char*>(&Raw) + 1; }
  char* InlineBytes() { return reinterpret_cast<char*>(&Raw) + 1; }
  void Assign(std::string_view text);
  void Release();

  uint64_t Raw = 0;
};

std::ostream& operator<<(std::ostream& os, const TCaption& caption);

}  // namespace Quire
