// The document builder: walks parsed items with a stack of states and the tag table and builds
// the element tree of one page under the view's root group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "builder/ViewHost.h"
#include "layout/Group.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "parser/Parser.h"
#include "platform/Exception.h"
#include "platform/Font.h"

namespace Quire {

// Declared for the unit's interface; nothing reads them.
enum THTMLParserMode : uint8_t {
  hpmInit,
  hpmStash,
  hpmStashAndBody,
  hpmScript,
  hpmBody,
  hpmVerbatim,
  hpmPre
};
enum THTMLParserTagState : uint8_t {
  hptsSeekAttrStart,
  hptsMatchAttrName,
  hptsSeekTokenStart,
  hptsSeekValueStart,
  hptsSkipValue,
  hptsGetValue,
  hptsFinished
};
enum THTMLParserTagFlag : uint8_t { hptfLeftTrim, hptfRightTrim, hptfParseEntities };
enum THTMLParserTableMode : uint8_t { hptmNone, hptmTop, hptmTR, hptmTD };
enum THTMLParserProcessingState : uint8_t { hppsHTML, hppsHEAD, hppsBODY, hppsTITLE, hppsSCRIPT };

// Nesting bound: containers deeper than this push and pop their states but make no group.
inline constexpr int32_t MaxGroupDepth = 512;

class THTMLParserState {
 public:
  // Ends the current line of Group after its last element and adds `extra` pixels of gap.
  void ForceNewLine(int32_t extra, bool force);

  std::string TagName;
  THTMLGroup* Group = nullptr;
  THTMLTable* Table = nullptr;
  Parser::THorizontalAlign CellHorzAlign = Parser::haLeft;
  Parser::TVerticalAlign CellVertAlign = Parser::vaTop;
  bool AcceptText = true;
  THTMLVCLControl* OpenControl = nullptr;
  Platform::TFont* Font = nullptr;
  int32_t TableBase = 0;
  bool BorderColorGiven = false;
  // Font's colour is the plain text colour (no colour given, or one not readable).
  bool PlainColor = true;
  // Text the page does not colour: the view's font colour (a palette's), black on a background the
  // page gives (its own, a table's or a cell's).
  Platform::TColor PlainTextColor = 0;
};

// The builder's one error. The message is exactly "Parser Exception [TAG]" and the handler's
// error is nested in it; beside it travels what a page author needs to find and fix the tag.
class EParserError : public Platform::Exception {
 public:
  using Exception::Exception;
  int32_t ItemIndex = -1;  // the failing item: how many items the builder was given before it
  std::string Widget;      // COMPONENT: the name asked for; PROP: the open COMPONENT's widget
  std::string Property;    // PROP: NAME, as written
  std::string Value;       // PROP: VALUE, as written
  std::string Place;       // where the tag stands in the mark-up, when the caller knows it
  bool Utf8 = false;       // the texts are UTF-8 (else Windows-1252), as the page is
};

class THTMLParser;
using THTMLTagHandler = void (THTMLParser::*)(const Parser::THTMLTag& tag);

struct THTMLTagTable {
  const char* TagName;
  THTMLTagHandler OpenHandler;
  THTMLTagHandler CloseHandler;
};

class THTMLParser {
 public:
  // Create(View). The page's words are bytes in `encoding`; its fonts carry it to measuring and
  // drawing.
  explicit THTMLParser(THTMLViewHost& view, Platform::TTextEncoding encoding = Platform::teWindows1252);
  ~THTMLParser();
  THTMLParser(const THTMLParser&) = delete;
  THTMLParser& operator=(const THTMLParser&) = delete;

  THTMLParserState& TopState();
  void PushState(std::string_view name);
  void PopState(std::string_view closeName);  // "/" followed by the tag name
  // Raises EParserError("Parser Exception [" + tag + "]") with the handler's error nested.
  void ProcessTag(const Parser::THTMLTag& item);
  // The streaming entry: mark-up in pieces of any size. When the first piece starts with the
  // UTF-8 byte order mark, before anything was processed, the page is UTF-8 and the mark dropped.
  void Write(std::string_view text, bool flush);
  Platform::TTextEncoding GetEncoding() const { return Encoding; }
  // Ends the page: the bidi levels of its elements when its text holds right-to-left words.
  // Run after the last item (BuildDocument and a flushing Write do).
  void FinishPage();

  int32_t StateCount() const { return int32_t(States.size()); }
  const THTMLParserState& State(int32_t index) const { return *States[size_t(index)]; }

 private:
  // Tests read the tag table through this peer; nothing else outside the builder sees it.
  friend struct THTMLParserPeer;

  // The tag table: a row per tag name, its open and close handlers. Handlers run only from
  // ProcessTag, which turns their errors into the builder's one error.
  static const THTMLTagTable TagTable[18];

  void OpenBody(const Parser::THTMLTag& tag);
  void OpenTable(const Parser::THTMLTag& tag);
  void CloseTable(const Parser::THTMLTag& tag);
  void OpenRow(const Parser::THTMLTag& tag);
  void OpenCell(const Parser::THTMLTag& tag);
  void CloseCell(const Parser::THTMLTag& tag);
  void OpenParagraph(const Parser::THTMLTag& tag);
  void OpenBold(const Parser::THTMLTag& tag);
  void OpenBreak(const Parser::THTMLTag& tag);
  void OpenFont(const Parser::THTMLTag& tag);
  void OpenHeading(const Parser::THTMLTag& tag);
  void OpenComponent(const Parser::THTMLTag& tag);
  void OpenProp(const Parser::THTMLTag& tag);
  void OpenCenter(const Parser::THTMLTag& tag);
  void OpenRule(const Parser::THTMLTag& tag);
  void CloseElement(const Parser::THTMLTag& tag);
  void CloseNone(const Parser::THTMLTag& tag);

  THTMLViewHost& View;
  std::vector<std::unique_ptr<THTMLParserState>> States;
  bool InTag = false;
  bool Written = false;
  // The first bytes while they are still the start of the byte order mark (a mark may arrive
  // split across the first writes).
  std::string MarkStart;
  Platform::TTextEncoding Encoding;
  std::string Pending;
  int32_t ItemsProcessed = 0;
  // Implementation details (open-state index per tag name, group depth, ...) are the
  // builder's own; see ParserImpl.h.
  struct TImpl;
  std::unique_ptr<TImpl> Impl;

  static const THTMLTagTable* FindTagRow(std::string_view name);
  void AddTextRuns(std::string_view text);
  enum class TPendingItem : bool { Text, Tag };
  void ProcessPending(TPendingItem kind);
  [[noreturn]] void RaiseTagError(const Parser::THTMLTag& item);
  void PlainTextOnOwnBackground();
  // The state's plain text turns black: its text stands on a background the page gives.
  void PlainTextOnBackground(THTMLParserState& state);
  Platform::TFont* InPlainColor(const Platform::TFont& font, Platform::TColor color);
  // The fonts of the page being built.
  TFontCache& Fonts() { return TElementArena::HostOf(View.GetRoot()).Fonts(); }
  // Nesting level of the top state's group, and the group a handler makes the top's own.
  int32_t TopDepth() const;
  void SetTopGroup(THTMLGroup* group, int32_t depth);
};

}  // namespace Quire
