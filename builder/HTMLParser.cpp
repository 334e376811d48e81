// The builder core: the state stack, the tag table, dispatch, text runs and the streaming entry.
// The tag handlers live in Handlers.cpp.
#include "builder/HTMLParser.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "builder/ParserImpl.h"
#include "layout/Bidi.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/VCLControl.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"
#include "platform/Unicode.h"

namespace Quire {

using Parser::THTMLTag;

const THTMLTagTable THTMLParser::TagTable[18] = {
    {"BODY", &THTMLParser::OpenBody, &THTMLParser::CloseElement},
    {"TABLE", &THTMLParser::OpenTable, &THTMLParser::CloseTable},
    {"TR", &THTMLParser::OpenRow, &THTMLParser::CloseElement},
    {"TD", &THTMLParser::OpenCell, &THTMLParser::CloseCell},
    {"TH", &THTMLParser::OpenCell, &THTMLParser::CloseCell},
    {"P", &THTMLParser::OpenParagraph, &THTMLParser::CloseElement},
    {"B", &THTMLParser::OpenBold, &THTMLParser::CloseElement},
    {"BR", &THTMLParser::OpenBreak, &THTMLParser::CloseNone},
    {"FONT", &THTMLParser::OpenFont, &THTMLParser::CloseElement},
    {"H1", &THTMLParser::OpenHeading, &THTMLParser::CloseElement},
    {"H2", &THTMLParser::OpenHeading, &THTMLParser::CloseElement},
    {"H3", &THTMLParser::OpenHeading, &THTMLParser::CloseElement},
    {"H4", &THTMLParser::OpenHeading, &THTMLParser::CloseElement},
    {"H5", &THTMLParser::OpenHeading, &THTMLParser::CloseElement},
    {"COMPONENT", &THTMLParser::OpenComponent, &THTMLParser::CloseElement},
    {"PROP", &THTMLParser::OpenProp, &THTMLParser::CloseNone},
    {"CENTER", &THTMLParser::OpenCenter, &THTMLParser::CloseElement},
    {"HR", &THTMLParser::OpenRule, &THTMLParser::CloseNone},
};

namespace {

template <class T>
void GrowForOneMore(std::vector<T>& list) {
  if (list.size() == list.capacity()) list.reserve(list.size() * 2 + 8);
}

}  // namespace

void THTMLParserState::ForceNewLine(int32_t extra, bool force) {
  if (Group == nullptr) return;
  if (Group->GetElementCount() > 0) {
    THTMLElement& last = Group->GetElement(Group->GetElementCount() - 1);
    if (ElementAs<THTMLGroup>(last) != nullptr) {
      if (last.LineBreak < 0) last.LineBreak = 0;
      last.LineBreak = Platform::SatAdd(last.LineBreak, extra);
    } else if (last.LineBreak < 0) {
      // After a word the first call only ends its line.
      last.LineBreak = 0;
    } else {
      last.LineBreak = Platform::SatAdd(last.LineBreak, extra);
    }
  } else if (force) {
    // An empty run carries the gap of a break at the start of a group.
    THTMLLabel* run = CreateElement<THTMLLabel>(*Group);
    run->LineBreak = extra;
  }
}

THTMLParser::THTMLParser(THTMLViewHost& view, Platform::TTextEncoding encoding)
    : View(view), Encoding(encoding), Impl(std::make_unique<TImpl>()) {
  THTMLGroup* root = View.GetRoot();
  if (root == nullptr) throw Platform::Exception("The view has no root group");
  auto bottom = std::make_unique<THTMLParserState>();
  bottom->TagName = "MyFirst";
  bottom->Group = root;
  bottom->Table = nullptr;
  bottom->CellHorzAlign = Parser::haLeft;
  bottom->CellVertAlign = Parser::vaTop;
  bottom->AcceptText = true;
  bottom->OpenControl = nullptr;
  bottom->TableBase = 0;
  bottom->BorderColorGiven = false;
  bottom->PlainTextColor = View.GetFontColor();
  bottom->Font = Fonts().GetFont(View.GetFontName(), View.GetFontSize(), Platform::TFontStyles{},
                                 bottom->PlainTextColor, Encoding);
  States.push_back(std::move(bottom));
  // The bottom state is never registered by name, so no closing tag can ever remove it.
  Impl->Extra.push_back(TImpl::TStateExtra{1, nullptr});
}

THTMLParser::~THTMLParser() = default;

THTMLParserState& THTMLParser::TopState() {
  return *States.back();
}

void THTMLParser::PushState(std::string_view name) {
  auto state = std::make_unique<THTMLParserState>(*States.back());
  state->TagName.assign(name.data(), name.size());
  TImpl::TStateExtra extra = Impl->Extra.back();
  auto it = Impl->OpenByName.find(name);
  if (it == Impl->OpenByName.end())
    it = Impl->OpenByName.emplace(std::string(name), std::vector<int32_t>{}).first;
  extra.OpenList = &it->second;
  // Room in all three lists first, growing geometrically, so that an allocation failure leaves
  // them in step.
  GrowForOneMore(States);
  GrowForOneMore(Impl->Extra);
  GrowForOneMore(*extra.OpenList);
  States.push_back(std::move(state));
  Impl->Extra.push_back(extra);
  extra.OpenList->push_back(int32_t(States.size() - 1));
}

void THTMLParser::PopState(std::string_view closeName) {
  if (closeName.empty()) return;
  std::string_view name = closeName.substr(1);
  auto it = Impl->OpenByName.find(name);
  if (it == Impl->OpenByName.end() || it->second.empty()) return;
  // The nearest open state of that name is the last one registered under it.
  const int32_t match = it->second.back();
  int32_t base = TopState().TableBase;
  if (base < 1) base = 1;
  if (match < base) return;
  while (int32_t(States.size()) > match) {
    TImpl::TStateExtra& extra = Impl->Extra.back();
    if (extra.OpenList != nullptr && !extra.OpenList->empty()) extra.OpenList->pop_back();
    Impl->Extra.pop_back();
    THTMLGroup* const left = States.back()->Group;
    States.pop_back();
    // A group no open state builds in is complete.
    if (left && left != States.back()->Group) left->FitElements();
  }
}

const THTMLTagTable* THTMLParser::FindTagRow(std::string_view name) {
  for (const THTMLTagTable& row : TagTable) {
    if (name == row.TagName) return &row;
  }
  return nullptr;
}

void THTMLParser::AddTextRuns(std::string_view text) {
  THTMLParserState& top = TopState();
  if (!top.AcceptText || top.Group == nullptr) return;
  // The state's fonts are made in the page's encoding, in which the group decodes entities.
  const bool mayHoldRightToLeft = top.Group->AddPlainText(text, top.Font);
  if (Encoding == Platform::teUtf8 && !Impl->RightToLeft && mayHoldRightToLeft)
    Impl->RightToLeft = Platform::HasRightToLeft(text);
}

void THTMLParser::FinishPage() {
  for (const std::unique_ptr<THTMLParserState>& state : States)
    if (state->Group) state->Group->FitElements();
  if (Impl->RightToLeft) ResolveBidiLevels(*View.GetRoot());
}

void THTMLParser::ProcessTag(const THTMLTag& item) {
  ++ItemsProcessed;
  if (item.Params() == nullptr) {
    // Text and script items alike; errors here are not the handlers' and pass unchanged.
    AddTextRuns(item.Tag());
    return;
  }
  const THTMLTagTable* row = FindTagRow(item.Tag());
  if (row == nullptr) return;
  THTMLTagHandler handler = item.CloseTag() ? row->CloseHandler : row->OpenHandler;
  try {
    (this->*handler)(item);
  } catch (...) {
    RaiseTagError(item);
  }
}

// Called inside the handler's catch: the handler's error becomes the nested one.
void THTMLParser::RaiseTagError(const THTMLTag& item) {
  EParserError error("Parser Exception [" + std::string(item.Tag()) + "]");
  error.ItemIndex = ItemsProcessed - 1;
  error.Utf8 = Encoding == Platform::teUtf8;
  const bool prop = item.Tag() == "PROP";
  // As the handlers read them: COMPONENT's first NAME, PROP's last NAME and VALUE.
  for (const Parser::THTMLParam& p : *item.Params()) {
    if (p.Key() == "NAME" && prop) {
      error.Property = p.lValue();
    } else if (p.Key() == "NAME" && error.Widget.empty()) {
      error.Widget = p.lValue();
    } else if (p.Key() == "VALUE" && prop) {
      error.Value = p.lValue();
    }
  }
  if (prop) {
    error.Widget.clear();
    if (const THTMLVCLControl* open = TopState().OpenControl; open && open->Control)
      error.Widget = open->Control->GetName();
  }
  std::throw_with_nested(std::move(error));
}

void THTMLParser::ProcessPending(TPendingItem kind) {
  std::string text = std::move(Pending);
  Pending.clear();
  if (Parser::Trim(text).empty()) return;
  std::unique_ptr<THTMLTag> item =
      kind == TPendingItem::Tag ? THTMLTag::CreateTag(text, Encoding) : THTMLTag::Create(text);
  ProcessTag(*item);
}

void THTMLParser::Write(std::string_view text, bool flush) {
  std::string joined;
  if (!Written) {
    if (!MarkStart.empty()) {
      joined = std::move(MarkStart) + std::string(text);
      MarkStart.clear();
      text = joined;
    }
    if (!flush && !text.empty() && text.size() < Platform::Utf8ByteOrderMark.size() &&
        Platform::Utf8ByteOrderMark.starts_with(text)) {
      MarkStart = std::string(text);
      return;
    }
  }
  if (!Written && text.starts_with(Platform::Utf8ByteOrderMark) && States.size() == 1 &&
      TopState().Group->GetElementCount() == 0) {
    Encoding = Platform::teUtf8;
    const Platform::TFont& font = *TopState().Font;
    TopState().Font =
        Fonts().GetFont(font.GetName(), font.GetSize(), font.GetStyle(), font.GetColor(), Encoding);
    text.remove_prefix(Platform::Utf8ByteOrderMark.size());
  }
  if (!text.empty()) Written = true;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!InTag && c == '<') {
      Pending.append(text.data() + start, i - start);
      start = i + 1;
      InTag = true;
      ProcessPending(TPendingItem::Text);
    } else if (InTag && c == '>') {
      Pending.append(text.data() + start, i - start);
      start = i + 1;
      InTag = false;
      ProcessPending(TPendingItem::Tag);
    }
  }
  Pending.append(text.data() + start, text.size() - start);
  if (flush) {
    // What is left becomes the item it was being collected as; a second flush finds nothing.
    const TPendingItem kind = InTag ? TPendingItem::Tag : TPendingItem::Text;
    InTag = false;
    ProcessPending(kind);
    FinishPage();
  }
}

}  // namespace Quire
