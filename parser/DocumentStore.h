// Where a parsed document keeps the strings and attribute lists its items refer to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

#include "parser/Parser.h"

namespace Parser::Internal {

// The parts of a tag's text "NAME attributes": the name (not yet upper-cased) without the "/"
// of a closing tag, and the attribute texts, each trimmed, in source order.
struct TTagParts {
  std::string_view Name;
  bool Closing = false;
};
// Attribute texts and values are bounded in characters: a UTF-8 page's are cut between them.
TTagParts CutTag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                 Platform::TTextEncoding encoding = Platform::teWindows1252);

// The parts of one attribute text "KEY=value": the key (not yet upper-cased) and the value
// without its quotes.
struct TAttributeParts {
  std::string_view Key;
  std::string_view Value;
};
TAttributeParts CutAttribute(std::string_view attributeText,
                             Platform::TTextEncoding encoding = Platform::teWindows1252);
using Platform::FirstCharacters;

// Raw memory handed out in order from large blocks and released all at once. What is built in
// it must need no destruction.
class TArena {
 public:
  void* Allocate(size_t size);  // aligned for pointers

 private:
  std::vector<std::unique_ptr<std::byte[]>> Blocks;
  std::byte* Next = nullptr;
  size_t Left = 0;
};

class TDocumentStore {
 public:
  // The string `s`, shared with every equal short string of the document.
  const std::string* String(std::string_view s);
  // Whether String shares strings of this length: one string for many items then costs less
  // than a view for each.
  static constexpr bool Shares(size_t size) { return size <= ShareLimit; }
  // A view of `s` (its bytes stay where they are), kept with the attribute lists.
  const std::string_view* View(std::string_view s);
  // The same for `s` upper-cased (a to z).
  const std::string* UpperString(std::string_view s);
  // Frees the tables that find equal strings and tags: what is added later is shared afresh.
  void DropTables();
  // The attribute list of the tag of text `s` (trimmed), which names the tag. Tags of the same
  // short text share one list; `attributeTexts` is room for cutting.
  const THTMLParams* Tag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                         Platform::TTextEncoding encoding);

 private:
  // Strings up to this length live inside their std::string, so sharing them saves a whole
  // string; longer ones are rarely repeated and are kept one by one.
  static constexpr size_t ShareLimit = 15;
  // Tags are shared by their whole text when it is at most this long: pages repeat their
  // cell, font and paragraph tags word for word.
  static constexpr size_t TagShareLimit = 64;

  // Whether a table takes a new entry: freely while small; past that only while most
  // look-ups find what they seek (new entries would be found again too), and never past a
  // bound, so that a page where nothing repeats costs little more than one that is not
  // shared at all.
  struct TSharing {
    size_t Entries = 0;
    size_t Lookups = 0;
    size_t Misses = 0;
    bool Admits(size_t freely, size_t bound) const {
      return Entries < bound && (Entries < freely || 4 * Misses < Lookups);
    }
  };
  static constexpr size_t StringsFreely = 4096;
  static constexpr size_t StringsBound = size_t(1) << 16;
  static constexpr size_t TagsFreely = 1024;
  static constexpr size_t TagsBound = size_t(1) << 14;

  // A short string held in two words: its bytes padded with zeros, its length in the top
  // byte. A key of zero marks a free slot.
  struct TKey {
    uint64_t Lo = 0;
    uint64_t Hi = 0;
  };
  struct TTagSlot {
    uint64_t Hash = 0;
    const char* Text = nullptr;  // a copy of the tag's text, in Lists; nullptr marks a free slot
    size_t Size = 0;
    const THTMLParams* List = nullptr;
  };

  static TKey MakeKey(std::string_view s);  // 1 to ShareLimit bytes
  static TKey UpperKey(TKey key);
  std::string* NewString();
  // The one string of this key, or a string of its own when the table takes no new entry.
  const std::string* Shared(uint64_t lo, uint64_t hi);
  const THTMLParams* BuildTag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                              Platform::TTextEncoding encoding);
  void GrowTags();
  const THTMLParams* NewList(const THTMLParam* first, size_t count, const std::string* name, bool closing);
  void Grow();

  std::vector<std::unique_ptr<std::string[]>> StringBlocks;
  size_t StringBlockSize = 0;
  size_t StringsLeft = 0;
  // Open addressing over Keys, a power of two in size and at most half full; Texts runs in
  // parallel and is read only on a hit.
  std::vector<TKey> Keys;
  std::vector<const std::string*> Texts;
  TSharing StringSharing;
  std::vector<TTagSlot> Tags;  // open addressing, a power of two in size, at most half full
  TSharing TagSharing;
  TArena Lists;  // THTMLParams, the runs of THTMLParam they list, the texts of shared tags
};

}  // namespace Parser::Internal
