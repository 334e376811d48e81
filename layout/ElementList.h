// A group's list of its children, in the memory of the group's page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quire {

class THTMLElement;
class TElementArena;

// A child as its group lists it. It does not own the child: the page's arena holds its memory.
// It says whether the group must run the child's destructor (a word label has nothing to end).
class TElementRef {
 public:
  TElementRef(THTMLElement* element, bool destroy) : Bits(uintptr_t(element) | uintptr_t(destroy)) {}
  THTMLElement* get() const { return reinterpret_cast<THTMLElement*>(Bits & ~uintptr_t(1)); }
  THTMLElement* operator->() const { return get(); }
  THTMLElement& operator*() const { return *get(); }
  bool Destroys() const { return Bits & 1u; }

 private:
  uintptr_t Bits;  // elements are at least 2-aligned: bit 0 is free
};

// The references grow by doubling as a vector's would. A short list lives in the arena (in huge
// pages on a large page), which keeps the blocks lists leave behind for the next ones, rather than
// on the heap, whose 4 KB pages a fresh process faults one by one; a long one (a paragraph of
// thousands of words) is mapped on its own and grows without a copy (ElementList.cpp).
class TElementList {
 public:
  TElementList() = default;
  ~TElementList();  // a long list's mapping; the arena takes back the rest with the page
  TElementList(const TElementList&) = delete;
  TElementList& operator=(const TElementList&) = delete;

  size_t size() const { return Size; }
  size_t capacity() const { return Capacity; }
  bool empty() const { return Size == 0; }
  const TElementRef& operator[](size_t i) const { return Data[i]; }
  const TElementRef* begin() const { return Data; }
  const TElementRef* end() const { return Data + Size; }
  const TElementRef& back() const { return Data[Size - 1]; }

  // Room for one more child, from `arena` (the list's page's); raises std::bad_alloc.
  void Reserve(TElementArena& arena) {
    if (Size == Capacity) Grow(arena);
  }
  // Only after Reserve: never fails.
  void PushBack(TElementRef child) { Data[Size++] = child; }
  // Gives back the room beyond the children (a hint: a later child grows the list again).
  void Fit(TElementArena& arena);

 private:
  void Grow(TElementArena& arena);

  TElementRef* Data = nullptr;
  uint32_t Size = 0;
  uint32_t Capacity = 0;
};

}  // namespace Quire
