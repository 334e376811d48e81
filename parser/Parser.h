// Unit Parser: lines of mark-up become a flat list of text, tag and script items; attribute
// values are read as integers, sizes, alignments and colours; entities are decoded.
// Strings are single-byte Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Parser {

enum TVerticalAlign : uint8_t { vaTop, vaMiddle, vaBottom };
enum THorizontalAlign : uint8_t { haLeft, haCenter, haRight };
enum TSizeType : uint8_t { stPixel, stPercent, stBest, stPortion };

struct TSizeInfo {
  TSizeType SizeType = stBest;
  int32_t Size = 0;
  friend bool operator==(const TSizeInfo&, const TSizeInfo&) = default;
};

inline TSizeInfo SizeInfo(int32_t size, TSizeType sizeType) {
  return TSizeInfo{sizeType, size};
}

// Upper-cases a to z only.
std::string UpperCase(std::string_view s);
// Removes every character with a code from 0 to 32 at both ends.
std::string_view Trim(std::string_view s);
// The integer conversion of the readers: optional leading spaces, then a signed decimal within
// 32 bits or "$" and one to eight hex digits taken as a 32-bit pattern. False on failure.
bool StrToIntChecked(std::string_view s, int32_t& result);

// One attribute of one tag.
class THTMLParam {
 public:
  explicit THTMLParam(std::string_view attributeText);  // Create(S)

  const std::string& Key() const { return FKey; }
  const std::string& lValue() const { return FlValue; }
  std::string Value() const;  // GetUValue: lValue upper-cased
  int32_t IntValue() const;   // GetIntValue
  TSizeInfo GetSizeValue() const;
  TVerticalAlign VAlign() const;    // GetVAlign
  THorizontalAlign HAlign() const;  // GetHAlign
  uint32_t ColorValue() const;      // GetColor: 0 or 0xFFBBGGRR

 private:
  std::string FKey;
  std::string FlValue;
};

// The ordered, owned attribute list of one tag.
class THTMLParams {
 public:
  THTMLParam& Add(std::string_view attributeText);
  void Reserve(size_t count) { Items.reserve(count); }
  int32_t GetCount() const { return int32_t(Items.size()); }
  const THTMLParam& GetItem(int32_t index) const;  // raises Platform::EListError outside the list
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }

 private:
  std::vector<THTMLParam> Items;
};

// One item: a text item (no Params), a tag item (Params present) or a script item (THTMLScript).
class THTMLTag {
 public:
  virtual ~THTMLTag() = default;
  static std::unique_ptr<THTMLTag> Create(std::string_view s);     // text item
  static std::unique_ptr<THTMLTag> CreateTag(std::string_view s);  // tag item

  const std::string& Tag() const { return FTag; }
  const THTMLParams* Params() const { return FParams ? &*FParams : nullptr; }
  bool CloseTag() const { return FCloseTag; }

 protected:
  THTMLTag() = default;
  void InitText(std::string_view s);  // the text (or script body), trimmed
  void InitTag(std::string_view s);   // name, closing flag and attributes
  std::string FTag;
  std::optional<THTMLParams> FParams;  // present for tag items only
  bool FCloseTag = false;

 private:
  friend class TParsedHTML;  // builds its items in place
};

class THTMLScript final : public THTMLTag {
 public:
  static std::unique_ptr<THTMLScript> Create(std::string_view s);
};

class TParsedHTMLStream;

// Owns its items. They are built in blocks of memory that the document holds, so that a page
// of a million items costs a few hundred allocations for the items instead of a million.
class TParsedHTML {
 public:
  TParsedHTML() = default;
  TParsedHTML(const TParsedHTML&) = delete;
  TParsedHTML& operator=(const TParsedHTML&) = delete;
  ~TParsedHTML();

  void AddText(std::string_view s);
  THTMLTag* AddTag(std::string_view s);
  void AddScript(std::string_view s);
  int32_t GetCount() const { return int32_t(Items.size()); }
  const THTMLTag& GetItem(int32_t index) const;  // raises Platform::EListError outside the list
  // The item that closes the `name` element opened at `start`, nesting counted and names
  // compared exactly: `start` itself when that item opens no such element, GetCount() when the
  // element is never closed.
  int32_t FindCloseTag(std::string_view name, int32_t start) const;
  // A cursor over the items from `index` to the item FindCloseTag(name, index) finds.
  std::unique_ptr<TParsedHTMLStream> GetTagBlockStream(std::string_view name, int32_t index) const;

 private:
  template <class TItem, class TInit>
  THTMLTag* AddItem(const TInit& init);
  std::vector<THTMLTag*> Items;  // each lives in one of Blocks
  std::vector<std::unique_ptr<std::byte[]>> Blocks;
  size_t BlockFree = 0;  // bytes left at the end of the last block
};

// The items of a page given as its lines (cut as Platform::SplitLines cuts a text).
std::unique_ptr<TParsedHTML> ParseHTML(const std::vector<std::string>& lines);

// The tokens of a text between runs of a one-character separator; a separator of any other
// length never matches, and the whole text is one token.
class TTokenizer {
 public:
  TTokenizer(std::string_view text, std::string_view separator);
  bool HasMoreTokens() const;
  std::string NextToken();
  // The next token as a view into the tokenizer's own text (no allocation); same rules as
  // NextToken, valid while the tokenizer lives.
  std::string_view NextTokenView();

 private:
  std::string Text;
  std::string Separator;
  size_t Position = 1;  // 1-based index of the next character to examine
};

// A cursor over the items StartIndex to EndIndex of a document (-1 for either: the first or
// the last item). The document must outlive it.
class TParsedHTMLStream {
 public:
  TParsedHTMLStream(const TParsedHTML& document, int32_t startIndex, int32_t endIndex);
  // The item at the position, which then moves one on; raises Platform::EListError past the
  // document.
  const THTMLTag& Next();
  // Moves one back, never before StartIndex, and gives the item there.
  const THTMLTag& Prev();
  bool Eof() const { return Position > EndIndex; }
  // To the item that closes the element opened at the position (see FindCloseTag).
  void SeekToCloseTag();
  std::unique_ptr<TParsedHTMLStream> Duplicate(int32_t startIndex, int32_t endIndex) const;

  const TParsedHTML& Document;
  int32_t StartIndex;
  int32_t EndIndex;
  int32_t Position;
};

// Decodes the entities a page may hold: &lt; &gt; &quot; &amp; &nbsp; and the bullets &#8226;
// &#183; &#149;. Anything else after "&" stays as written.
std::string HTMLToPlain(std::string_view s);

}  // namespace Parser
