// Kept results of short words (widths, laid-out texts), each kind in two generations so that a
// bound on their number keeps the words in use: a word found in the older generation moves to the
// newer, and when the newer ones reach the bound the older ones are dropped and the newer become
// the older. A page of endless new words so never holds more than the bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QuireQt {

constexpr size_t kMaxCachedWordLength = 64;

inline uint64_t WordHash(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

// The widths of short words, open-addressed: a slot holds a word's hash, where its bytes lie in
// the table's own buffer, and its width. A page of words never seen before looks each up once
// and allocates nothing per word, and a miss costs one probe in most cases.
class TWidthTable {
 public:
  const int32_t* Find(std::string_view text, uint64_t hash) const {
    if (Slots.empty()) return nullptr;
    const size_t mask = Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = Slots[i];
      if (slot.Offset == 0) return nullptr;
      if (slot.Hash == hash && Holds(slot, text)) return &slot.Width;
    }
  }
  // `text` (at most 255 bytes) must not be kept already.
  void Add(std::string_view text, uint64_t hash, int32_t width);
  size_t Size() const { return Count; }

 private:
  struct TSlot {
    uint64_t Hash = 0;
    uint32_t Offset = 0;  // of the length byte in Bytes; 0 marks a free slot
    int32_t Width = 0;
  };

  bool Holds(const TSlot& slot, std::string_view text) const;
  void Place(const TSlot& slot);
  void Grow();

  std::vector<TSlot> Slots;  // a power of two, at most half full
  std::string Bytes;
  size_t Count = 0;
};

// Widths in two generations.
struct TAgedWidths {
  TWidthTable Young, Old;

  // The kept width, copied into the newer generation (counted in `young`); null when not kept.
  const int32_t* Find(std::string_view text, uint64_t hash, size_t& young) {
    if (const int32_t* kept = Young.Find(text, hash)) return kept;
    const int32_t* old = Old.Find(text, hash);
    if (!old) return nullptr;
    // Copied rather than moved: the older table goes as a whole.
    Young.Add(text, hash, *old);
    ++young;
    return old;
  }
  void Age() {
    Old = std::move(Young);
    Young = TWidthTable();
  }
};

// Any value in two generations, by word.
template <class V>
struct TAgedWords {
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TMap = std::unordered_map<std::string, V, THash, std::equal_to<>>;
  TMap Young, Old;

  // The kept value, moved into the newer generation (counted in `young`); null when not kept.
  V* Find(std::string_view text, size_t& young) {
    if (auto it = Young.find(text); it != Young.end()) return &it->second;
    auto it = Old.find(text);
    if (it == Old.end()) return nullptr;
    // The node itself moves: the value stays where it is.
    auto moved = Young.insert(Old.extract(it));
    ++young;
    return &moved.position->second;
  }
  void Age() {
    Old = std::move(Young);
    Young = TMap();
  }
};

// Ages every holder's words of one kind once the newer generations hold `bound` / 2.
template <class Holders, class Words>
void MakeRoom(const Holders& holders, Words wordsOf, size_t& young, size_t bound) {
  if (young < bound / 2) return;
  for (const auto& holder : holders) wordsOf(holder).Age();
  young = 0;
}

}  // namespace QuireQt
