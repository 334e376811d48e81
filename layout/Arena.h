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

// The page's words by number; number 0 is no text in no font.
class TWordTable {
 public:
  TWordTable();
  // The number of the record of (text, font), made when the page has none yet.
  uint32_t Intern(std::string_view text, Platform::TFont* font, TElementArena& arena);
  TWordRecord& Record(uint32_t number) { return Blocks[number >> BlockBits][number & (BlockSize - 1)]; }
  uint32_t Count() const { return Used; }

 private:
  static constexpr uint32_t BlockBits = 9;
  static constexpr uint32_t BlockSize = uint32_t(1) << BlockBits;
  void Grow();

  std::vector<TWordRecord*> Blocks;  // in the arena
  uint32_t Used = 0;
  std::vector<uint64_t> Slots;  // open addressing by text and font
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

  char* Cursor = nullptr;
  char* End = nullptr;
  char* NextWindow = nullptr;  // where the next window header goes
  std::vector<TSlab> Slabs;
  std::vector<std::unique_ptr<char[]>> Large;
};

}  // namespace Quire
