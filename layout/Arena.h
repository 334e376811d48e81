// The memory of one page's element tree: elements and word texts are cut from large blocks that
// go back all at once when the page goes; its words are kept once each, with their widths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "layout/PageHost.h"
#include "platform/Font.h"
#include "platform/Types.h"

namespace Quire {

class TElementArena;

// One distinct word of a page in one font: every label of that word in that font refers to it,
// so the record is the word's identity, and it keeps the width its last measuring pass found.
struct TWordRecord {
  Platform::TFont* Font;  // the font cache's; never freed here
  const char* Text;       // the arena's copy
  uint32_t Size : 31;
  // Platform::IsLatin1 of the text, found as the word is copied: the layout asks it of every
  // word and would otherwise read the text again.
  uint32_t Latin1 : 1;
  uint32_t MemoEpoch;  // the measuring pass Memo is from (0: none); see TextExtent.h
  Platform::TPoint Memo;

  std::string_view View() const { return {Text, Size}; }
};

// The word table's slots, zeroed: a large table is mapped on its own like a large slab (Arena.cpp),
// in huge pages, instead of faulting the heap 4 KB at a time at every growth and every reload.
class TSlotArray {
 public:
  TSlotArray() = default;
  explicit TSlotArray(size_t count);
  ~TSlotArray();
  TSlotArray(TSlotArray&& other) noexcept : Data(other.Data), Count(other.Count) {
    other.Data = nullptr;
    other.Count = 0;
  }
  TSlotArray& operator=(TSlotArray&& other) noexcept;

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  uint64_t& operator[](size_t i) { return Data[i]; }
  const uint64_t* begin() const { return Data; }
  const uint64_t* end() const { return Data + Count; }

 private:
  uint64_t* Data = nullptr;
  size_t Count = 0;
};

// The page's words by number; number 0 is no text in no font.
class TWordTable {
 public:
  TWordTable();
  // The number of the record of (text, font), made when the page has none yet.
  uint32_t Intern(std::string_view text, Platform::TFont* font, TElementArena& arena) {
    return Intern(text, font, arena, Hash(text, font));
  }
  // The same with the look-up's hash already taken (Hash).
  uint32_t Intern(std::string_view text, Platform::TFont* font, TElementArena& arena, uint64_t hash);
  static uint64_t Hash(std::string_view text, const Platform::TFont* font);
  // Starts loading the slot a look-up of `hash` begins at, and then (PrefetchRecord, once that
  // has arrived) the record it holds: a text's words are hashed ahead of their look-ups, so that
  // the cache misses of a large table overlap instead of following one another.
  void Prefetch(uint64_t hash) const {
    if (!Slots.empty()) __builtin_prefetch(Slots.begin() + HomeOf(hash));
  }
  void PrefetchRecord(uint64_t hash) const {
    if (Slots.empty()) return;
    const uint64_t slot = Slots.begin()[HomeOf(hash)];
    if (slot && uint32_t(slot) < Used && (slot >> 32) == (hash >> 32))
      __builtin_prefetch(&Blocks[uint32_t(slot) >> BlockBits][uint32_t(slot) & (BlockSize - 1)]);
  }
  TWordRecord& Record(uint32_t number) { return Blocks[number >> BlockBits][number & (BlockSize - 1)]; }
  uint32_t Count() const { return Used; }

 private:
  static constexpr uint32_t BlockBits = 9;
  static constexpr uint32_t BlockSize = uint32_t(1) << BlockBits;
  void Grow();
  // Where the look-up of `hash` starts: from the high half, which the slot keeps, so that growing
  // the table moves slots without reading their words again.
  size_t HomeOf(uint64_t hashOrSlot) const { return size_t(hashOrSlot >> 32) & (Slots.size() - 1); }

  std::vector<TWordRecord*> Blocks;  // in the arena
  uint32_t Used = 0;
  TSlotArray Slots;  // open addressing by text and font
};

class TElementArena {
 public:
  // Every Window bytes of a slab begin with a pointer to the arena, so that an element finds
  // its page's arena from its own address.
  static constexpr size_t Window = size_t(1) << 16;
  // Larger objects are not elements: they get blocks of their own.
  static constexpr size_t MaxSmall = Window / 4;

  TElementArena() = default;
  // Returns the memory, keeping some slabs for the next page (Arena.cpp); runs no destructor
  // (the root's destructor runs the elements' own).
  ~TElementArena();
  TElementArena(const TElementArena&) = delete;
  TElementArena& operator=(const TElementArena&) = delete;

  // Never null; raises std::bad_alloc, also for more than MaxSmall bytes.
  void* Allocate(size_t size, size_t align);
  // A copy of `text` that lives as long as the arena.
  std::string_view CopyText(std::string_view text);

  // Blocks for groups' child lists (ElementList.h), of a power of two bytes from MinListBlock to
  // MaxSmall. A range a list gives back is kept in such blocks for the next list that grows.
  static constexpr size_t MinListBlock = 16;
  void* AllocateListBlock(size_t bytes);
  void GiveBackListRange(void* memory, size_t bytes);  // 8-aligned; less than MinListBlock is lost

  // How far the load building into this arena has read: `read` of the page's `total` bytes.
  // The arena projects from it how much it will fill, and takes huge pages only for memory it
  // expects to fill: a huge page is resident whole from its first byte written. Without a load
  // (total 0) every large slab takes them.
  void LoadRead(size_t read, size_t total) {
    LoadDone = read;
    LoadTotal = total;
  }

  // The arena whose slab holds `p`, which Allocate gave for a small object.
  static TElementArena& Of(const void* p) {
    return **reinterpret_cast<TElementArena* const*>(uintptr_t(p) & ~uintptr_t(Window - 1));
  }

  // The page's host: the services it measures and paints with and what its passes keep.
  static TPageHost& HostOf(const void* p) { return Of(p).Host; }

  TWordTable Words;
  TPageHost Host;

  // Where the element the arena was made for lies; deleting it returns the arena (THTMLElement).
  const void* RootMemory = nullptr;

 private:
  struct TSlab {
    char* Memory;
    size_t Size;
  };
  void NewSlab(size_t atLeast);
  // Whether the arena expects to hold `bytes` by the end of the load.
  bool WillFill(size_t bytes) const;
  // The slab window `window` starts is being entered.
  void EnterWindow(char* window);

  static constexpr size_t ListClasses = 11;  // MinListBlock << 10 == MaxSmall
  void* FreeListBlocks[ListClasses] = {};    // each block begins with the next one's address

  char* Cursor = nullptr;
  char* End = nullptr;
  char* NextWindow = nullptr;  // where the next window header goes
  size_t SlabBase = 0;         // the bytes of the slabs before the last one
  size_t LoadDone = 0;
  size_t LoadTotal = 0;
  std::vector<TSlab> Slabs;
  std::vector<std::unique_ptr<char[]>> Large;
};

}  // namespace Quire
