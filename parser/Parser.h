// Unit Parser: lines of mark-up become a flat list of text, tag and script items; attribute
// values are read as integers, sizes, alignments and colours; entities are decoded.
// Strings are bytes: Windows-1252, or UTF-8 when the page says so; tags, attributes and entities
// are ASCII in both, so the scanner and the readers never look at what the other bytes mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Strings.h"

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

// The unit's string conventions are the platform's (a to z upper-cased, codes 0 to 32 trimmed).
using Platform::Trim;
using Platform::UpperCase;
// The integer conversion of the readers: optional leading spaces, then a signed decimal within
// 32 bits or "$" and one to eight hex digits taken as a 32-bit pattern. False on failure.
bool StrToIntChecked(std::string_view s, int32_t& result);

namespace Internal {
class TDocumentStore;
}

// One attribute of one tag. An attribute made from its text owns its key and value; one of a
// parsed document refers to strings the document holds, many tags sharing each.
class THTMLParam {
 public:
  // Create(S); the value bounded in characters of `encoding`.
  explicit THTMLParam(std::string_view attributeText,
                      Platform::TTextEncoding encoding = Platform::teWindows1252);
  THTMLParam(const THTMLParam& other);
  THTMLParam(THTMLParam&&) noexcept = default;
  THTMLParam& operator=(const THTMLParam& other);
  THTMLParam& operator=(THTMLParam&&) noexcept = default;
  ~THTMLParam() = default;

  const std::string& Key() const { return *FKey; }
  const std::string& lValue() const { return *FlValue; }
  std::string Value() const;  // GetUValue: lValue upper-cased
  int32_t IntValue() const;   // GetIntValue
  TSizeInfo GetSizeValue() const;
  TVerticalAlign VAlign() const;    // GetVAlign
  THorizontalAlign HAlign() const;  // GetHAlign
  uint32_t ColorValue() const;      // GetColor: 0 or 0xFFBBGGRR

 private:
  friend class Internal::TDocumentStore;
  THTMLParam(const std::string* key, const std::string* lValue) : FKey(key), FlValue(lValue) {}
  void Own(std::string key, std::string value);

  const std::string* FKey;
  const std::string* FlValue;
  std::unique_ptr<std::string[]> FOwned;  // key and value, for an attribute outside a document
};

// The ordered attribute list of one tag. A list built with Add owns its attributes; the lists
// of a parsed document refer to attributes the document holds in one run per tag.
class THTMLParams {
 public:
  THTMLParams() = default;
  THTMLParams(const THTMLParams& other);
  THTMLParams(THTMLParams&&) noexcept = default;
  THTMLParams& operator=(const THTMLParams& other);
  THTMLParams& operator=(THTMLParams&&) noexcept = default;
  ~THTMLParams() = default;

  THTMLParam& Add(std::string_view attributeText, Platform::TTextEncoding encoding = Platform::teWindows1252);
  void Reserve(size_t count);
  int32_t GetCount() const { return int32_t(FCount); }
  const THTMLParam& GetItem(int32_t index) const;  // raises Platform::EListError outside the list
  const THTMLParam* begin() const { return FFirst; }
  const THTMLParam* end() const { return FFirst + FCount; }

 private:
  friend class THTMLTag;
  friend class Internal::TDocumentStore;
  THTMLParams(const THTMLParam* first, uint32_t count, const std::string* name, bool closing)
      : FFirst(first), FCount(count), FClosing(closing), FName(name) {}

  std::unique_ptr<std::vector<THTMLParam>> FOwned;
  const THTMLParam* FFirst = nullptr;
  uint32_t FCount = 0;
  // The tag the list belongs to, so that a tag item needs only its list; a copy takes neither.
  bool FClosing = false;
  const std::string* FName = nullptr;
};

// One item: a text item (no Params), a tag item (Params present) or a script item (THTMLScript).
// An item refers to its text or to its attribute list (which names the tag): a parsed document
// holds them for its items (or refers to the page's own bytes, see TTextKeeping), a created item
// (Create, CreateTag) holds its own.
class THTMLTag {
 public:
  virtual ~THTMLTag() = default;
  THTMLTag(const THTMLTag&) = delete;
  THTMLTag& operator=(const THTMLTag&) = delete;
  static std::unique_ptr<THTMLTag> Create(std::string_view s);  // text item
  // A tag item; its attributes bounded in characters of `encoding`.
  static std::unique_ptr<THTMLTag> CreateTag(std::string_view s,
                                             Platform::TTextEncoding encoding = Platform::teWindows1252);

  std::string_view Tag() const;
  const THTMLParams* Params() const {
    return (FData & TagBit) ? reinterpret_cast<const THTMLParams*>(FData & ~TagBit) : nullptr;
  }
  bool CloseTag() const {
    const THTMLParams* params = Params();
    return params && params->FClosing;
  }

 protected:
  THTMLTag() = default;
  void SetText(const std::string* text) { FData = reinterpret_cast<uintptr_t>(text); }
  void SetTextView(const std::string_view* text) { FData = reinterpret_cast<uintptr_t>(text) | ViewBit; }
  void SetTag(const THTMLParams* params) { FData = reinterpret_cast<uintptr_t>(params) | TagBit; }
  static void NameList(THTMLParams& params, const std::string* name, bool closing) {
    params.FName = name;
    params.FClosing = closing;
  }

 private:
  friend class TParsedHTML;  // builds its items in place
  static const std::string NoText;
  // The text, a view of it with the second bit set, or the attribute list with the lowest bit
  // set: all are aligned to pointers, so an item is two words.
  static constexpr uintptr_t TagBit = 1;
  static constexpr uintptr_t ViewBit = 2;
  uintptr_t FData = reinterpret_cast<uintptr_t>(&NoText);
};

class THTMLScript : public THTMLTag {
 public:
  THTMLScript() = default;
  static std::unique_ptr<THTMLScript> Create(std::string_view s);
};

class TParsedHTMLStream;

// Owns its items. The items are built in blocks of memory that the document holds, so that a
// page of a million items costs a few hundred allocations for the items instead of a million;
// their names, texts and attributes are kept once per document in its store (short strings
// once per distinct value), and the items only refer to them.
class TParsedHTML {
 public:
  TParsedHTML();
  TParsedHTML(const TParsedHTML&) = delete;
  TParsedHTML& operator=(const TParsedHTML&) = delete;
  ~TParsedHTML();

  void AddText(std::string_view s);
  // As AddText, but a long text is kept as a view of `s`, whose bytes must outlive the document.
  void AddTextView(std::string_view s);
  THTMLTag* AddTag(std::string_view s);
  void AddScript(std::string_view s);
  // Frees what only finds equal strings and tags for sharing, once the page is in: items added
  // later are shared afresh.
  void DropSharing();
  // Forgets every item and what they refer to, keeping the encoding and the first block of items.
  void Clear();
  int32_t GetCount() const { return Count; }
  const THTMLTag& GetItem(int32_t index) const;  // raises Platform::EListError outside the list
  // The item that closes the `name` element opened at `start`, nesting counted and names
  // compared exactly: `start` itself when that item opens no such element, GetCount() when the
  // element is never closed.
  int32_t FindCloseTag(std::string_view name, int32_t start) const;
  // A cursor over the items from `index` to the item FindCloseTag(name, index) finds.
  std::unique_ptr<TParsedHTMLStream> GetTagBlockStream(std::string_view name, int32_t index) const;
  // What the bytes of the texts and values stand for; the builder makes the page in it.
  Platform::TTextEncoding GetEncoding() const { return Encoding; }
  void SetEncoding(Platform::TTextEncoding encoding) { Encoding = encoding; }

 private:
  template <class TItem>
  THTMLTag& NewItem();
  THTMLTag& ItemAt(int32_t index) const;
  // Items hold no resources of their own, so the blocks are released without visiting them.
  std::vector<std::unique_ptr<std::byte[]>> Blocks;
  int32_t Count = 0;
  std::unique_ptr<Internal::TDocumentStore> Store;
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
};

// Whether a parsed document copies the texts of its text items or refers to them where they lie
// in the page given to the parser: then the page must outlive the document, and the document
// costs the page's text less (a view instead of a string and its copy).
enum TTextKeeping : uint8_t { tkCopy, tkRefer };

// The items of a page given as its lines (cut as Platform::SplitLines cuts a text), read in
// `encoding`; a first line that starts with the UTF-8 byte order mark makes it UTF-8, and the
// mark is dropped. The document keeps the encoding the page was read in.
std::unique_ptr<TParsedHTML> ParseHTML(const std::vector<std::string>& lines,
                                       Platform::TTextEncoding encoding = Platform::teWindows1252,
                                       TTextKeeping keeping = tkCopy);
// The same for a page given as one text, cut into lines as Platform::SplitLines cuts it, without
// a copy of its lines.
std::unique_ptr<TParsedHTML> ParseHTMLText(std::string_view text,
                                           Platform::TTextEncoding encoding = Platform::teWindows1252,
                                           TTextKeeping keeping = tkCopy);

// Takes the items of a page one at a time, as ParseHTMLItems reads them.
class TItemReceiver {
 public:
  virtual void Take(const THTMLTag& item) = 0;
  // How many bytes of the page's lines are read so far (line ends not counted); told every few
  // kilobytes, and not after the last line.
  virtual void Scanned(size_t bytes) { static_cast<void>(bytes); }

 protected:
  ~TItemReceiver() = default;
};

// What ParseHTML reads a page in: UTF-8 when it starts with the byte order mark, else `encoding`.
Platform::TTextEncoding PageEncoding(const std::vector<std::string>& lines, Platform::TTextEncoding encoding);
Platform::TTextEncoding PageEncoding(std::string_view text, Platform::TTextEncoding encoding);
// The items ParseHTML makes of `lines`, in its order, each handed to `receiver` as soon as it is
// read; an item and what it refers to live only during its Take, so the page's items never stand
// whole in memory. What Take raises leaves here, and the rest of the page is not read.
void ParseHTMLItems(const std::vector<std::string>& lines, Platform::TTextEncoding encoding,
                    TTextKeeping keeping, TItemReceiver& receiver);
// The same for a page given as one text (see ParseHTMLText).
void ParseHTMLTextItems(std::string_view text, Platform::TTextEncoding encoding, TTextKeeping keeping,
                        TItemReceiver& receiver);

// Where an item of a parsed page stands in its lines: the line and column (from 1, in bytes) of
// its first character ("<" for a tag), and its text as written there ("<" ... ">" for a tag;
// a tag over several lines has a space for each line end).
struct TItemSource {
  int32_t Line = 0;
  int32_t Column = 0;
  std::string Text;
};
// Scans `lines` again to find item `index` of ParseHTML(lines); false when there is none. Meant
// for error reports: it costs a parse.
bool LocateItem(const std::vector<std::string>& lines, int32_t index, TItemSource& source);
// The same in a page given as one text (see ParseHTMLText).
bool LocateItemInText(std::string_view text, int32_t index, TItemSource& source);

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
// &#183; &#149;, the bullets as the bytes of their character in `encoding`. Anything else after
// "&" stays as written.
std::string HTMLToPlain(std::string_view s, Platform::TTextEncoding encoding = Platform::teWindows1252);

}  // namespace Parser
