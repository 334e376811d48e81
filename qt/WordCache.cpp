/*
 * Inserts into and grows a linear-probing hash table whose words sit length-prefixed in one
 * buffer, so growing places slots anew but leaves the words' bytes alone.
 */
#include "qt/WordCache.h"

#include <algorithm>
#include <cstring>

namespace QuireQt {

void TWidthTable::Add(std::string_view text, uint64_t hash, int32_t width) {
  // The 33rd word doubles 64 slots to 128; free slots are what end a probe for an absent word.
  if (2 * (Count + 1) > Slots.size()) Grow();
  Place(TSlot{hash, uint32_t(Bytes.size()), width});
  Bytes += char(text.size());
  Bytes.append(text);
  ++Count;
}

bool TWidthTable::Holds(const TSlot& slot, std::string_view text) const {
  const char* kept = Bytes.data() + slot.Offset;
  // Where char is signed, a length above 127 would otherwise read as negative.
  return size_t(static_cast<unsigned char>(kept[0])) == text.size() &&
         std::memcmp(kept + 1, text.data(), text.size()) == 0;
}

void TWidthTable::Place(const TSlot& slot) {
  const size_t mask = Slots.size() - 1;
  size_t i = slot.Hash & mask;
  while (Slots[i].Offset != 0) i = (i + 1) & mask;
  Slots[i] = slot;
}

void TWidthTable::Grow() {
  std::vector<TSlot> old(std::max<size_t>(64, 2 * Slots.size()));
  old.swap(Slots);
  for (const TSlot& slot : old)
    if (slot.Offset != 0) Place(slot);
  if (Bytes.empty()) Bytes += '\0';  // offset 0 is never a word's
}

}  // namespace QuireQt
