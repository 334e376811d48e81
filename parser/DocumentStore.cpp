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

uint64_t Hash(uint64_t lo, uint64_t hi) {
  uint64_t h = lo * 0x9E3779B97F4A7C15ull;
  h ^= (hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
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

// Fixed-size loads only (they may overlap: the overlapping bytes are equal), so that no byte
// outside `s` is read and no load waits on byte-wise stores.
TDocumentStore::TKey TDocumentStore::MakeKey(std::string_view s) {
  const char* p = s.data();
  const size_t n = s.size();
  TKey key;
  if (n >= 8) {
    key.Lo = Load<uint64_t>(p);
    if (n > 8) key.Hi = Load<uint64_t>(p + n - 8) >> (8 * (16 - n));
  } else if (n >= 4) {
    key.Lo = Load<uint32_t>(p) | Load<uint32_t>(p + n - 4) << (8 * (n - 4));
  } else {
    key.Lo = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)) |
             uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1));
  }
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
    const std::string* text = nullptr;
    const TKey key = MakeKey(s);
    Shared(key.Lo, key.Hi, text);
    return text;
  }
  std::string* text = NewString();
  text->assign(s);
  return text;
}

const std::string* TDocumentStore::UpperString(std::string_view s) {
  TShared* shared = nullptr;
  return UpperString(s, shared);
}

const std::string* TDocumentStore::UpperString(std::string_view s, TShared*& shared) {
  shared = nullptr;
  if (s.empty()) return &NoString;
  if (s.size() <= ShareLimit) {
    const std::string* text = nullptr;
    const TKey key = UpperKey(MakeKey(s));
    shared = Shared(key.Lo, key.Hi, text);
    return text;
  }
  std::string* text = NewString();
  text->assign(s);
  for (char& c : *text) c = UpChar(c);
  return text;
}

TDocumentStore::TShared* TDocumentStore::Shared(uint64_t lo, uint64_t hi, const std::string*& text) {
  const TKey key{lo, hi};
  const uint64_t hash = Hash(lo, hi);
  size_t mask = Keys.size() - 1;
  size_t i = size_t(hash) & mask;
  if (!Keys.empty()) {
    for (; Keys[i].Hi != 0; i = (i + 1) & mask) {
      if (Keys[i].Lo == lo && Keys[i].Hi == hi) {
        text = Entries[i].Text;
        return &Entries[i];
      }
    }
  }
  char bytes[16];
  std::memcpy(bytes, &key.Lo, 8);
  std::memcpy(bytes + 8, &key.Hi, 8);
  std::string* added = NewString();
  added->assign(bytes, size_t(key.Hi >> 56));
  text = added;
  if (TableUsed >= ShareCapacity) return nullptr;
  if (2 * (TableUsed + 1) > Keys.size()) {
    Grow();
    mask = Keys.size() - 1;
    for (i = size_t(hash) & mask; Keys[i].Hi != 0; i = (i + 1) & mask) {
    }
  }
  Keys[i] = key;
  Entries[i] = TShared{added};
  ++TableUsed;
  return &Entries[i];
}

void TDocumentStore::Grow() {
  std::vector<TKey> oldKeys(std::max<size_t>(64, 2 * Keys.size()));
  std::vector<TShared> oldEntries(oldKeys.size());
  oldKeys.swap(Keys);
  oldEntries.swap(Entries);
  const size_t mask = Keys.size() - 1;
  for (size_t k = 0; k < oldKeys.size(); ++k) {
    if (oldKeys[k].Hi == 0) continue;
    size_t i = size_t(Hash(oldKeys[k].Lo, oldKeys[k].Hi)) & mask;
    while (Keys[i].Hi != 0) i = (i + 1) & mask;
    Keys[i] = oldKeys[k];
    Entries[i] = oldEntries[k];
  }
}

// The attributes are laid out in one run that the list refers to. Neither holds anything of
// its own (an attribute of a document owns no strings), so the arena releases them unvisited.
const THTMLParams* TDocumentStore::Tag(const TTagParts& parts,
                                       const std::vector<std::string_view>& attributeTexts) {
  TShared* shared = nullptr;
  const std::string* name = UpperString(parts.Name, shared);
  const size_t count = attributeTexts.size();
  if (count == 0) {
    if (shared == nullptr) return NewList(nullptr, 0, name, parts.Closing);
    const THTMLParams*& bare = shared->Bare[parts.Closing];
    if (bare == nullptr) bare = NewList(nullptr, 0, name, parts.Closing);
    return bare;
  }
  THTMLParam* first = static_cast<THTMLParam*>(Lists.Allocate(sizeof(THTMLParam) * count));
  for (size_t i = 0; i < count; ++i) {
    const TAttributeParts attribute = CutAttribute(attributeTexts[i]);
    new (first + i) THTMLParam(UpperString(attribute.Key), String(attribute.Value));
  }
  return NewList(first, count, name, parts.Closing);
}

const THTMLParams* TDocumentStore::NewList(const THTMLParam* first, size_t count, const std::string* name,
                                           bool closing) {
  return new (Lists.Allocate(sizeof(THTMLParams))) THTMLParams(first, uint32_t(count), name, closing);
}

}  // namespace Parser::Internal
