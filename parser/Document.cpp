// The parsed document, its block search and the cursor over a range of its items.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "parser/DocumentStore.h"
#include "parser/Parser.h"
#include "platform/Exception.h"

namespace Parser {

namespace {

constexpr size_t ItemsPerBlock = 1024;
static_assert(sizeof(THTMLScript) == sizeof(THTMLTag), "both kinds share the item blocks");
// Alignment above 3 means at least 4, so the addresses of these objects have their lowest two bits
// zero and free to carry the kind.
static_assert(alignof(std::string) > 3 && alignof(std::string_view) > 3 && alignof(THTMLParams) > 3,
              "an item tells its kind by the lowest two bits");

// The attribute texts of the tag being added, kept between tags so that cutting allocates
// only while tags grow.
thread_local std::vector<std::string_view> AttributeTexts;

}  // namespace

TParsedHTML::TParsedHTML() : Store(std::make_unique<Internal::TDocumentStore>()) {}

TParsedHTML::~TParsedHTML() = default;

// Unchecked: index must lie in 0 to Count - 1, which GetItem verifies for outside callers. Index
// 2500 is slot 452 of block 2.
THTMLTag& TParsedHTML::ItemAt(int32_t index) const {
  std::byte* place =
      Blocks[size_t(index) / ItemsPerBlock].get() + size_t(index) % ItemsPerBlock * sizeof(THTMLTag);
  return *std::launder(reinterpret_cast<THTMLTag*>(place));
}

// A new item at the end of the last block, counted at once: callers fill it in without
// anything that could fail.
template <class TItem>
THTMLTag& TParsedHTML::NewItem() {
  static_assert(sizeof(TItem) == sizeof(THTMLTag));
  // Clear can leave one block with Count at 0; then 0 / 1024 differs from the block count 1 and
  // that block is reused. At Count 1024 the quotient equals 1, so a second block is added.
  if (size_t(Count) % ItemsPerBlock == 0 && size_t(Count) / ItemsPerBlock == Blocks.size())
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(sizeof(THTMLTag) * ItemsPerBlock));
  std::byte* place = Blocks.back().get() + size_t(Count) % ItemsPerBlock * sizeof(THTMLTag);
  THTMLTag* item = new (place) TItem();
  ++Count;
  return *item;
}

void TParsedHTML::AddText(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return;
  // Stored before NewItem, so that a failed allocation here leaves no unfilled item counted.
  const std::string* text = Store->String(s);
  NewItem<THTMLTag>().SetText(text);
}

void TParsedHTML::AddTextView(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return;
  if (Internal::TDocumentStore::Shares(s.size())) {
    NewItem<THTMLTag>().SetText(Store->String(s));
    return;
  }
  // Only a view is kept, so the caller's bytes must stay in place for as long as the item is read.
  NewItem<THTMLTag>().SetTextView(Store->View(s));
}

THTMLTag* TParsedHTML::AddTag(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return nullptr;
  const THTMLParams* params = Store->Tag(s, AttributeTexts, Encoding);
  THTMLTag& item = NewItem<THTMLTag>();
  item.SetTag(params);
  return &item;
}

void TParsedHTML::AddScript(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return;
  const std::string* text = Store->String(s);
  NewItem<THTMLScript>().SetText(text);
}

void TParsedHTML::DropSharing() {
  Store->DropTables();
}

void TParsedHTML::Clear() {
  // The old strings and lists die here, so references to earlier items must not be used
  // afterwards. The items themselves are not destroyed; new ones are built over them.
  Store = std::make_unique<Internal::TDocumentStore>();
  if (Blocks.size() > 1) Blocks.resize(1);
  Count = 0;
}

const THTMLTag& TParsedHTML::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) Platform::RaiseListIndexError(index);
  return ItemAt(index);
}

// Returns the index where nesting of name returns to zero: for TABLE, TABLE, /TABLE, /TABLE from 0
// the depth runs 1, 2, 1, 0 and the result is 3. If the item at start does not open name, start
// itself is returned; if nothing closes it, the item count.
int32_t TParsedHTML::FindCloseTag(std::string_view name, int32_t start) const {
  const int32_t count = GetCount();
  if (start >= count) return start;
  if (start < 0) Platform::RaiseListIndexError(start);  // the caller's index error
  int32_t depth = 0;
  for (int32_t i = start; i < count; ++i) {
    const THTMLTag& item = ItemAt(i);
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

// Both bounds are inclusive, and -1 stands for the document's first or last item. The document is
// referred to, not copied, and must outlive the stream.
TParsedHTMLStream::TParsedHTMLStream(const TParsedHTML& document, int32_t startIndex, int32_t endIndex)
    : Document(document),
      StartIndex(startIndex == -1 ? 0 : startIndex),
      EndIndex(endIndex == -1 ? document.GetCount() - 1 : endIndex),
      Position(StartIndex) {}

const THTMLTag& TParsedHTMLStream::Next() {
  // Fetched before Position moves, so an index error leaves the cursor where it was.
  const THTMLTag& item = Document.GetItem(Position);
  ++Position;
  return item;
}

const THTMLTag& TParsedHTMLStream::Prev() {
  // Steps back before reading, so Prev right after Next returns the same item again; at StartIndex
  // it keeps returning the first.
  Position = std::max(Position - 1, StartIndex);
  return Document.GetItem(Position);
}

void TParsedHTMLStream::SeekToCloseTag() {
  // Stops on the closing tag, not past it, so the following Next returns that tag.
  Position = Document.FindCloseTag(Document.GetItem(Position).Tag(), Position);
}

// The bounds are taken from the document, not from this stream's range, and the new cursor begins
// at startIndex whatever the Position here.
std::unique_ptr<TParsedHTMLStream> TParsedHTMLStream::Duplicate(int32_t startIndex, int32_t endIndex) const {
  return std::make_unique<TParsedHTMLStream>(Document, startIndex, endIndex);
}

}  // namespace Parser
