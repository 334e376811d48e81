// The parsed document, its block search and the cursor over a range of its items.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "parser/Parser.h"
#include "platform/Exception.h"

namespace Parser {

namespace {

constexpr size_t ItemsPerBlock = 1024;
static_assert(sizeof(THTMLScript) == sizeof(THTMLTag), "both kinds share the item blocks");

}  // namespace

TParsedHTML::~TParsedHTML() {
  for (THTMLTag* item : Items) item->~THTMLTag();
}

// Builds an item at the end of the last block; it is counted only once it is built and listed.
template <class TItem, class TInit>
THTMLTag* TParsedHTML::AddItem(const TInit& init) {
  constexpr size_t size = sizeof(THTMLTag);
  if (BlockFree < size) {
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size * ItemsPerBlock));
    BlockFree = size * ItemsPerBlock;
  }
  if (Items.size() == Items.capacity()) Items.reserve(Items.empty() ? 64 : Items.size() * 2);
  std::byte* place = Blocks.back().get() + (size * ItemsPerBlock - BlockFree);
  THTMLTag* item = new (place) TItem();
  try {
    init(*item);
  } catch (...) {
    item->~THTMLTag();
    throw;
  }
  Items.push_back(item);  // cannot throw: room was made above
  BlockFree -= size;
  return item;
}

void TParsedHTML::AddText(std::string_view s) {
  if (!Trim(s).empty()) AddItem<THTMLTag>([s](THTMLTag& item) { item.InitText(s); });
}

THTMLTag* TParsedHTML::AddTag(std::string_view s) {
  if (Trim(s).empty()) return nullptr;
  return AddItem<THTMLTag>([s](THTMLTag& item) { item.InitTag(s); });
}

void TParsedHTML::AddScript(std::string_view s) {
  if (!Trim(s).empty()) AddItem<THTMLScript>([s](THTMLTag& item) { item.InitText(s); });
}

const THTMLTag& TParsedHTML::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) Platform::RaiseListIndexError(index);
  return *Items[size_t(index)];
}

int32_t TParsedHTML::FindCloseTag(std::string_view name, int32_t start) const {
  const int32_t count = GetCount();
  if (start >= count) return start;
  int32_t depth = 0;
  for (int32_t i = start; i < count; ++i) {
    const THTMLTag& item = GetItem(i);  // a negative start is the caller's index error
    if (item.Tag() == name) depth += item.CloseTag() ? -1 : 1;
    if (depth <= 0) return i;
  }
  return count;
}

std::unique_ptr<TParsedHTMLStream> TParsedHTML::GetTagBlockStream(std::string_view name,
                                                                  int32_t index) const {
  if (index == -1) index = 0;
  int32_t last = FindCloseTag(name, index);
  // A block that is never closed runs to the end of the document.
  if (last >= GetCount()) last = GetCount() - 1;
  return std::make_unique<TParsedHTMLStream>(*this, index, last);
}

TParsedHTMLStream::TParsedHTMLStream(const TParsedHTML& document, int32_t startIndex, int32_t endIndex)
    : Document(document),
      StartIndex(startIndex == -1 ? 0 : startIndex),
      EndIndex(endIndex == -1 ? document.GetCount() - 1 : endIndex),
      Position(StartIndex) {}

const THTMLTag& TParsedHTMLStream::Next() {
  const THTMLTag& item = Document.GetItem(Position);
  ++Position;
  return item;
}

const THTMLTag& TParsedHTMLStream::Prev() {
  Position = std::max(Position - 1, StartIndex);
  return Document.GetItem(Position);
}

void TParsedHTMLStream::SeekToCloseTag() {
  Position = Document.FindCloseTag(Document.GetItem(Position).Tag(), Position);
}

std::unique_ptr<TParsedHTMLStream> TParsedHTMLStream::Duplicate(int32_t startIndex, int32_t endIndex) const {
  return std::make_unique<TParsedHTMLStream>(Document, startIndex, endIndex);
}

}  // namespace Parser
