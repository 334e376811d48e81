// The document's store: short strings shared through a hash table, long ones kept one by one,
// attribute lists laid out in runs in large blocks.
#include "parser/DocumentStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "parser/StringsInternal.h"

namespace Parser::Internal {

namespace {

constexpr size_t ArenaBlockSize = 32 * 1024;  // below malloc's threshold for mapping pages
constexpr size_t FirstStringBlock = 16;
constexpr size_t LastStringBlock = 1024;

static_assert(std::endian::native == std::endian::little, "short keys are read as little-endian words");

template <class T>
uint64_t Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Up to eight bytes as one word padded with zeros, by fixed-size loads only (they may
// overlap: the overlapping bytes are equal), so that no byte past the end is read and no load
// waits on byte-wise stores.
uint64_t LoadShort(const char* p, size_t n) {
  if (n >= 8) return Load<uint64_t>(p);
  if (n >= 4) return Load<uint32_t>(p) | Load<uint32_t>(p + n - 4) << (8 * (n - 4));
  if (n == 0) return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)) |
         uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1));
}

uint64_t Hash(uint64_t lo, uint64_t hi) {
  uint64_t h = lo * 0x9E3779B97F4A7C15ull;
  h ^= (hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}

// Any number of bytes, a word at a time.
uint64_t HashBytes(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t h = uint64_t(n) * 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = (h ^ Load<uint64_t>(p + i)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
  }
  return Hash(h, LoadShort(p + i, n - i));
}

// Upper-cases the bytes a to z of a word at once: a byte is one of them when its low seven
// bits reach "a" but not past "z" and its top bit is clear.
uint64_t UpperWord(uint64_t x) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t low7 = x & (0x7F * ones);
  const uint64_t fromA = low7 + (0x80 - 'a') * ones;
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * ones;
  const uint64_t lower = fromA & ~pastZ & ~x & (0x80 * ones);
  return x ^ (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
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

std::string* TDocumentStore::NewString() {
  if (StringsLeft == 0) {
    StringBlockSize =
        StringBlocks.empty() ? FirstStringBlock : std::min(StringBlockSize * 2, LastStringBlock);
    StringBlocks.push_back(std::make_unique<std::string[]>(StringBlockSize));
    StringsLeft = StringBlockSize;
  }
  return &StringBlocks.back()[StringBlockSize - StringsLeft--];
}

TDocumentStore::TKey TDocumentStore::MakeKey(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  TKey key{LoadShort(p, n), 0};
  if (n > 8) key.Hi = Load<uint64_t>(p + n - 8) >> (8 * (16 - n));
  key.Hi |= uint64_t(n) << 56;
  return key;
}

TDocumentStore::TKey TDocumentStore::UpperKey(TKey key) {
  constexpr uint64_t lengthByte = uint64_t(0xFF) << 56;
  return TKey{UpperWord(key.Lo), (UpperWord(key.Hi & ~lengthByte)) | (key.Hi & lengthByte)};
}

const std::string* TDocumentStore::String(std::string_view s) {
  if (s.empty()) return &NoString;
  if (s.size() <= ShareLimit) {
    const TKey key = MakeKey(s);
    return Shared(key.Lo, key.Hi);
  }
  std::string* text = NewString();
  text->assign(s);
  return text;
}

const std::string_view* TDocumentStore::View(std::string_view s) {
  return new (Lists.Allocate(sizeof(std::string_view))) std::string_view(s);
}

const std::string* TDocumentStore::UpperString(std::string_view s) {
  if (s.empty()) return &NoString;
  if (s.size() <= ShareLimit) {
    const TKey key = UpperKey(MakeKey(s));
    return Shared(key.Lo, key.Hi);
  }
  std::string* text = NewString();
  text->assign(s);
  for (char& c : *text) c = UpChar(c);
  return text;
}

const std::string* TDocumentStore::Shared(uint64_t lo, uint64_t hi) {
  if (Keys.empty()) Grow();
  ++StringSharing.Lookups;
  const uint64_t hash = Hash(lo, hi);
  size_t mask = Keys.size() - 1;
  size_t i = size_t(hash) & mask;
  for (; Keys[i].Hi != 0; i = (i + 1) & mask)
    if (Keys[i].Lo == lo && Keys[i].Hi == hi) return Texts[i];
  ++StringSharing.Misses;
  char bytes[16];
  std::memcpy(bytes, &lo, 8);
  std::memcpy(bytes + 8, &hi, 8);
  std::string* text = NewString();
  text->assign(bytes, size_t(hi >> 56));
  if (!StringSharing.Admits(StringsFreely, StringsBound)) return text;
  if (2 * (StringSharing.Entries + 1) > Keys.size()) {
    Grow();
    mask = Keys.size() - 1;
    for (i = size_t(hash) & mask; Keys[i].Hi != 0; i = (i + 1) & mask) {
    }
  }
  Keys[i] = TKey{lo, hi};
  Texts[i] = text;
  ++StringSharing.Entries;
  return text;
}

void TDocumentStore::DropTables() {
  std::vector<TKey>().swap(Keys);
  std::vector<const std::string*>().swap(Texts);
  std::vector<TTagSlot>().swap(Tags);
  StringSharing = TSharing{};
  TagSharing = TSharing{};
}

void TDocumentStore::Grow() {
  std::vector<TKey> oldKeys(std::max<size_t>(64, 2 * Keys.size()));
  std::vector<const std::string*> oldTexts(oldKeys.size());
  oldKeys.swap(Keys);
  oldTexts.swap(Texts);
  const size_t mask = Keys.size() - 1;
  for (size_t k = 0; k < oldKeys.size(); ++k) {
    if (oldKeys[k].Hi == 0) continue;
    size_t i = size_t(Hash(oldKeys[k].Lo, oldKeys[k].Hi)) & mask;
    while (Keys[i].Hi != 0) i = (i + 1) & mask;
    Keys[i] = oldKeys[k];
    Texts[i] = oldTexts[k];
  }
}

const THTMLParams* TDocumentStore::Tag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                                       Platform::TTextEncoding encoding) {
  if (s.size() > TagShareLimit) return BuildTag(s, attributeTexts, encoding);
  if (Tags.empty()) GrowTags();
  ++TagSharing.Lookups;
  const uint64_t hash = HashBytes(s);
  size_t mask = Tags.size() - 1;
  size_t i = size_t(hash) & mask;
  for (; Tags[i].Text != nullptr; i = (i + 1) & mask) {
    const TTagSlot& slot = Tags[i];
    if (slot.Hash == hash && std::string_view(slot.Text, slot.Size) == s) return slot.List;
  }
  ++TagSharing.Misses;
  const THTMLParams* list = BuildTag(s, attributeTexts, encoding);
  if (!TagSharing.Admits(TagsFreely, TagsBound)) return list;
  if (2 * (TagSharing.Entries + 1) > Tags.size()) {
    GrowTags();
    mask = Tags.size() - 1;
    for (i = size_t(hash) & mask; Tags[i].Text != nullptr; i = (i + 1) & mask) {
    }
  }
  char* text = static_cast<char*>(Lists.Allocate(s.size()));
  std::memcpy(text, s.data(), s.size());
  Tags[i] = TTagSlot{hash, text, s.size(), list};
  ++TagSharing.Entries;
  return list;
}

void TDocumentStore::GrowTags() {
  std::vector<TTagSlot> old(std::max<size_t>(64, 2 * Tags.size()));
  old.swap(Tags);
  const size_t mask = Tags.size() - 1;
  for (const TTagSlot& slot : old) {
    if (slot.Text == nullptr) continue;
    size_t i = size_t(slot.Hash) & mask;
    while (Tags[i].Text != nullptr) i = (i + 1) & mask;
    Tags[i] = slot;
  }
}

// The attributes are laid out in one run that the list refers to. Neither holds anything of
// its own (an attribute of a document owns no strings), so the arena releases them unvisited.
const THTMLParams* TDocumentStore::BuildTag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                                            Platform::TTextEncoding encoding) {
  const TTagParts parts = CutTag(s, attributeTexts, encoding);
  const std::string* name = UpperString(parts.Name);
  const size_t count = attributeTexts.size();
  if (count == 0) return NewList(nullptr, 0, name, parts.Closing);
  THTMLParam* first = static_cast<THTMLParam*>(Lists.Allocate(sizeof(THTMLParam) * count));
  for (size_t k = 0; k < count; ++k) {
    const TAttributeParts attribute = CutAttribute(attributeTexts[k], encoding);
    new (first + k) THTMLParam(UpperString(attribute.Key), String(attribute.Value));
  }
  return NewList(first, count, name, parts.Closing);
}

const THTMLParams* TDocumentStore::NewList(const THTMLParam* first, size_t count, const std::string* name,
                                           bool closing) {
  return new (Lists.Allocate(sizeof(THTMLParams))) THTMLParams(first, uint32_t(count), name, closing);
}

}  // namespace Parser::Internal
