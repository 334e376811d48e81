// The document's store: short strings shared through a hash table, long ones kept one by one,
// attribute lists laid out in runs in large blocks.
#include "parser/DocumentStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "parser/StringsInternal.h"

namespace Parser::Internal {

namespace {

constexpr size_t ArenaBlockSize = 32 * 1024;  // below malloc's threshold for mapping pages
constexpr size_t FirstStringBlock = 16;
constexpr size_t LastStringBlock = 1024;

template <class T>
uint64_t Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Strings of up to 15 bytes, read with fixed-size loads that may overlap (the length is mixed
// in, and equal hashes are compared anyway), mixed by multiplication.
uint64_t HashShort(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t lo = 0;
  uint64_t hi = 0;
  if (n >= 8) {
    lo = Load<uint64_t>(p);
    hi = Load<uint64_t>(p + n - 8);
  } else if (n >= 4) {
    lo = Load<uint32_t>(p);
    hi = Load<uint32_t>(p + n - 4);
  } else if (n > 0) {
    lo = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
  }
  uint64_t h = (lo ^ (uint64_t(n) << 59)) * 0x9E3779B97F4A7C15ull;
  h ^= (hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}

const std::string NoString;

}  // namespace

void* TArena::Allocate(size_t size) {
  size = (size + alignof(void*) - 1) & ~(alignof(void*) - 1);
  if (size > ArenaBlockSize / 4) {
    // A large request gets a block of its own; the current block stays in use.
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    return Blocks.back().get();
  }
  if (Left < size) {
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(ArenaBlockSize));
    Next = Blocks.back().get();
    Left = ArenaBlockSize;
  }
  void* result = Next;
  Next += size;
  Left -= size;
  return result;
}

const THTMLParams TDocumentStore::NoParams(nullptr, 0, false);
const THTMLParams TDocumentStore::NoParamsClosing(nullptr, 0, true);

std::string* TDocumentStore::NewString() {
  if (StringsLeft == 0) {
    StringBlockSize =
        StringBlocks.empty() ? FirstStringBlock : std::min(StringBlockSize * 2, LastStringBlock);
    StringBlocks.push_back(std::make_unique<std::string[]>(StringBlockSize));
    StringsLeft = StringBlockSize;
  }
  return &StringBlocks.back()[StringBlockSize - StringsLeft--];
}

const std::string* TDocumentStore::String(std::string_view s) {
  if (s.empty()) return &NoString;
  if (s.size() <= ShareLimit) return Shared(s);
  std::string* text = NewString();
  text->assign(s);
  return text;
}

const std::string* TDocumentStore::UpperString(std::string_view s) {
  if (s.empty()) return &NoString;
  if (s.size() <= ShareLimit) {
    char upper[ShareLimit];
    for (size_t i = 0; i < s.size(); ++i) upper[i] = UpChar(s[i]);
    return Shared(std::string_view(upper, s.size()));
  }
  std::string* text = NewString();
  text->assign(s);
  for (char& c : *text) c = UpChar(c);
  return text;
}

const std::string* TDocumentStore::Shared(std::string_view s) {
  const uint64_t hash = HashShort(s);
  if (!Table.empty()) {
    const size_t mask = Table.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
      const TSlot& slot = Table[i];
      if (slot.Text == nullptr) break;
      if (slot.Hash == hash && *slot.Text == s) return slot.Text;
    }
  }
  std::string* text = NewString();
  text->assign(s);
  if (TableUsed >= ShareCapacity) return text;
  if (2 * (TableUsed + 1) > Table.size()) Grow();
  const size_t mask = Table.size() - 1;
  size_t i = size_t(hash) & mask;
  while (Table[i].Text != nullptr) i = (i + 1) & mask;
  Table[i] = TSlot{text, hash};
  ++TableUsed;
  return text;
}

void TDocumentStore::Grow() {
  std::vector<TSlot> old(std::max<size_t>(64, 2 * Table.size()));
  old.swap(Table);
  const size_t mask = Table.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Text == nullptr) continue;
    size_t i = size_t(slot.Hash) & mask;
    while (Table[i].Text != nullptr) i = (i + 1) & mask;
    Table[i] = slot;
  }
}

// The attributes are laid out in one run that the list refers to. Neither holds anything of
// its own (an attribute of a document owns no strings), so the arena releases them unvisited.
const THTMLParams* TDocumentStore::Params(const std::vector<std::string_view>& attributeTexts, bool closing) {
  if (attributeTexts.empty()) return closing ? &NoParamsClosing : &NoParams;
  const size_t count = attributeTexts.size();
  THTMLParam* first = static_cast<THTMLParam*>(Lists.Allocate(sizeof(THTMLParam) * count));
  for (size_t i = 0; i < count; ++i) {
    const TAttributeParts parts = CutAttribute(attributeTexts[i]);
    new (first + i) THTMLParam(UpperString(parts.Key), String(parts.Value));
  }
  return new (Lists.Allocate(sizeof(THTMLParams))) THTMLParams(first, uint32_t(count), closing);
}

}  // namespace Parser::Internal
