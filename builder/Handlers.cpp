// The tag handlers: what every supported tag does to the state stack, the current group and
// font, and which elements it makes.
#include <algorithm>
#include <memory>
#include <string>

#include "builder/HTMLParser.h"
#include "builder/ParserImpl.h"
#include "layout/FontCache.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"

namespace Quire {

using Parser::THTMLParam;
using Parser::THTMLParams;
using Parser::THTMLTag;

namespace {

using Platform::ClampPixels;
using Platform::MaxPixels;

// ProcessTag passes only items whose Params are not null, so the empty list is a fallback. It is
// static because callers keep the returned reference.
const THTMLParams& ParamsOf(const THTMLTag& tag) {
  static const THTMLParams none;
  return tag.Params() != nullptr ? *tag.Params() : none;
}

void SetEdgeColors(THTMLBorder& border, Platform::TColor color) {
  border.LeftColor = color;
  border.TopColor = color;
  border.RightColor = color;
  border.BottomColor = color;
}

// 0.85 of a height, rounded to the nearest integer with halves to the even neighbour, in exact
// arithmetic (the decimal factor has no exact binary form).
int32_t BreakGap(int32_t height) {
  // A height of 30 scales to 2550, so q is 25 and r is 50; the tie moves odd 25 up to 26. A height
  // of 10 gives 850, and even 8 stays.
  const int64_t scaled = int64_t(height) * 85;
  int64_t q = scaled / 100;
  int64_t r = scaled % 100;
  // C++ division truncates toward zero, so a negative height leaves a negative remainder. This
  // turns q into the floor: -850 becomes q = -9 and r = 50, which then rounds to -8.
  if (r < 0) {
    r += 100;
    --q;
  }
  if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
  return Platform::ClampToInt32(q);
}

}  // namespace

int32_t THTMLParser::TopDepth() const {
  return Impl->Extra.back().Depth;
}

// Changes only the top state, so handlers push their own state first; popping it brings back the
// enclosing group and depth together.
void THTMLParser::SetTopGroup(THTMLGroup* group, int32_t depth) {
  TopState().Group = group;
  Impl->Extra.back().Depth = depth;
}

namespace {

// "/" and the tag's name. Built by appends: GCC 12 at -O3 warns falsely on "/" + a string.
std::string CloseName(const THTMLTag& tag) {
  const std::string_view name = tag.Tag();
  std::string close;
  close.reserve(name.size() + 1);
  // PopState drops the first character unread, so the slash must be there or the name would lose
  // its first letter.
  close += '/';
  close.append(name);
  return close;
}

}  // namespace

// Pops the nearest open state of this name and every state above it. With B and then FONT open, a
// closing B ends both. Without a match, or with one below the current table's base, nothing
// happens.
void THTMLParser::CloseElement(const THTMLTag& tag) {
  PopState(CloseName(tag));
}

void THTMLParser::CloseCell(const THTMLTag& tag) {
  PopState(CloseName(tag));
}

// For BR, PROP and HR, whose open handlers push no state, so there is nothing to pop.
void THTMLParser::CloseNone(const THTMLTag&) {}

// Pushes no state: the attributes act on the root group, the view and the states already open.
void THTMLParser::OpenBody(const THTMLTag& tag) {
  THTMLGroup* root = View.GetRoot();
  for (const THTMLParam& p : ParamsOf(tag)) {
    const std::string& key = p.Key();
    if (key == "BGCOLOR") {
      if (root != nullptr) root->BgColor = p.ColorValue();
      if (p.ColorValue() != 0) PlainTextOnOwnBackground();
    } else if (key == "LEFTMARGIN") {
      if (root != nullptr) root->Padding.x = ClampPixels(p.IntValue());
    } else if (key == "TOPMARGIN") {
      if (root != nullptr) root->Padding.y = ClampPixels(p.IntValue());
    } else if (key == "NORESIZE") {
      View.SetPageScrolls(false);
    } else if (key == "AUTOFIT") {
      View.SetAutoFit(true);
    } else {
      TopState().AcceptText = true;
    }
  }
}

// Text the page does not colour takes the view's font colour (a palette's text colour) on the
// view's background. A page that gives its own background was written for the plain default
// text colour, black: light text of a dark palette would not show on it.
void THTMLParser::PlainTextOnOwnBackground() {
  // Each state holds its own copy of font and colour, so changing the top alone would let the old
  // colour return at the next pop.
  for (auto& state : States) PlainTextOnBackground(*state);
}

void THTMLParser::PlainTextOnBackground(THTMLParserState& state) {
  if (state.PlainTextColor == 0) return;
  state.PlainTextColor = 0;
  // A font whose colour the page chose is kept. PlainTextColor has changed all the same, so a
  // heading opened inside this state is still black.
  if (state.PlainColor && state.Font != nullptr) state.Font = InPlainColor(*state.Font, 0);
}

Platform::TFont* THTMLParser::InPlainColor(const Platform::TFont& font, Platform::TColor color) {
  return Fonts().GetFont(font.GetName(), font.GetSize(), font.GetStyle(), color, font.GetEncoding());
}

void THTMLParser::OpenTable(const THTMLTag& tag) {
  TopState().ForceNewLine(0, false);
  PushState("TABLE");
  THTMLParserState& top = TopState();
  // The base is the index of the TABLE state itself, and states pushed above inherit it. With B at
  // 1 and TABLE at 2, a closing B inside the table is ignored because 1 is below 2, while a
  // closing TABLE still matches.
  top.TableBase = StateCount() - 1;
  // Past the nesting bound (room is needed for the wrapper, the table and a cell) no table is
  // made: rows and cells inside find no table and their text flows into the current group.
  if (TopDepth() + 3 > MaxGroupDepth) {
    // The pushed state copied the enclosing table's pointer. Without this reset, rows and cells of
    // the refused table would be added to the outer one.
    top.Table = nullptr;
    return;
  }
  const int32_t depth = TopDepth();
  THTMLGroup* wrapper = CreateElement<THTMLGroup>(*top.Group);
  wrapper->Padding = TPoint{0, 0};
  wrapper->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  THTMLTable* table = CreateElement<THTMLTable>(*wrapper);
  table->SpanBudget = Impl->SpanBudget;
  // The wrapper sits at depth + 1 and the table at depth + 2, which leaves depth + 3 for cells.
  // Directly under the root, at depth 1, the table is at 3 and its cells at 4.
  SetTopGroup(table, depth + 2);
  top.Table = table;
  top.CellVertAlign = Parser::vaTop;
  top.CellHorzAlign = Parser::haLeft;
  table->CellSpacing = 0;
  table->CellPadding = 0;
  table->Border = NoBorder;

  // These flags make the result independent of attribute order: a BORDER read after CELLPADDING or
  // CELLSPACING must not put its default of 2 over the given value.
  bool spacingGiven = false;
  bool paddingGiven = false;
  for (const THTMLParam& p : ParamsOf(tag)) {
    const std::string& key = p.Key();
    if (key == "BORDER") {
      const int32_t width = p.IntValue();
      if (width > 0) {
        table->Border = RaisedBorder;
        if (!spacingGiven) table->CellSpacing = 2;
        if (!paddingGiven) table->CellPadding = 2;
        SetBorderWidths(table->Border, std::min(width, MaxPixels));
      }
    } else if (key == "CELLPADDING") {
      table->CellPadding = std::clamp(p.IntValue(), 0, MaxPixels);
      paddingGiven = true;
    } else if (key == "CELLSPACING") {
      table->CellSpacing = std::clamp(p.IntValue(), 0, MaxPixels);
      spacingGiven = true;
    } else if (key == "ALIGN") {
      // The alignment goes to the full-width wrapper, since that is the group the table is placed
      // in.
      wrapper->HorzAlign = p.HAlign();
    } else if (key == "BGCOLOR") {
      table->BgColor = p.ColorValue();
      if (p.ColorValue() != 0) PlainTextOnBackground(top);
    } else if (key == "BORDERCOLOR") {
      SetEdgeColors(table->Border, p.ColorValue() & 0x00FFFFFFu);
      top.BorderColorGiven = true;
    } else if (key == "VISIBLE") {
      table->Visible = p.IntValue() == 1;
    }
  }
  table->ApplyTagParams(ParamsOf(tag));  // WIDTH, HEIGHT
  // Must follow the loop, because both BORDER and CELLSPACING can change CellSpacing.
  table->Padding = TPoint{table->CellSpacing, table->CellSpacing};
  // AddTextRuns now drops text standing directly in the table. OpenCell turns acceptance on for
  // its own state only, so closing the cell turns it off again.
  top.AcceptText = false;
}

void THTMLParser::CloseTable(const THTMLTag&) {
  THTMLTable* table = TopState().Table;
  // Has to run before PopState, which fits the groups it closes and removes the states holding
  // this pointer. Cells and rows left open share the pointer, so the table is found from them too.
  if (table != nullptr && !table->IsInitialized()) table->Initialize();
  PopState("/TABLE");
}

void THTMLParser::OpenRow(const THTMLTag& tag) {
  if (TopState().Table == nullptr) return;
  PushState("TR");
  THTMLParserState& top = TopState();
  top.Table->AddRow();
  // The new state is a copy of the one below, so without this reset the alignment of an earlier
  // row left open would carry over.
  top.CellHorzAlign = Parser::haLeft;
  top.CellVertAlign = Parser::vaMiddle;
  for (const THTMLParam& p : ParamsOf(tag)) {
    if (p.Key() == "ALIGN") {
      top.CellHorzAlign = p.HAlign();
    } else if (p.Key() == "VALIGN") {
      top.CellVertAlign = p.VAlign();
    }
  }
}

void THTMLParser::OpenCell(const THTMLTag& tag) {
  if (TopState().Table == nullptr) return;
  PushState(tag.Tag());
  THTMLParserState& top = TopState();
  THTMLTable& table = *top.Table;
  // A table is only made with room for its cells; this holds for any table on the stack.
  const size_t base = size_t(std::clamp(top.TableBase, 0, StateCount() - 1));
  // Counted from the table's state, not from the top one, which may belong to an earlier cell
  // never closed. A run of unclosed cells thus stays at one depth instead of climbing to the
  // bound.
  const int32_t depth = Impl->Extra[base].Depth + 1;
  if (depth > MaxGroupDepth) return;
  // A cell with no row before it gets one here, so a page may go straight from TABLE to TD.
  if (table.CurrentRow == -1) table.AddRow();

  // The parent is the table, not top.Group, which can be the group of a previous cell still open.
  THTMLGroup* cellGroup = CreateElement<THTMLGroup>(table);
  cellGroup->VertAlign = top.CellVertAlign;
  cellGroup->HorzAlign = top.CellHorzAlign;
  cellGroup->Padding = TPoint{table.CellPadding, table.CellPadding};
  SetTopGroup(cellGroup, depth);
  auto cell = std::make_unique<THTMLTableCell>(cellGroup);
  if (table.Border.HorzBorder() > 0 || table.Border.VertBorder() > 0) {
    // With BORDERCOLOR on the table, cells copy its whole border, widths included; otherwise a
    // bordered table gives them the sunken one.
    cellGroup->Border = top.BorderColorGiven ? table.Border : SunkenBorder;
  } else {
    cellGroup->Border = NoBorder;
  }
  // The cell reads its spans and its group's size, alignment and NOWRAP; the rest is read here.
  cell->ApplyTagParams(ParamsOf(tag));
  for (const THTMLParam& p : ParamsOf(tag)) {
    const std::string& key = p.Key();
    if (key == "VALIGN") {
      // Written to the group and not to the state, so a following cell still starts from the row's
      // alignment.
      cellGroup->VertAlign = p.VAlign();
    } else if (key == "BGCOLOR") {
      cellGroup->BgColor = p.ColorValue();
      if (p.ColorValue() != 0) PlainTextOnBackground(top);
    } else if (key == "BORDERCOLOR") {
      SetEdgeColors(cellGroup->Border, p.ColorValue() & 0x00FFFFFFu);
    }
  }
  table.AddCell(std::move(cell));
  top.AcceptText = true;
}

void THTMLParser::OpenParagraph(const THTMLTag& tag) {
  // After a group this adds 8 pixels to its gap, so a previous paragraph's 8 becomes 16. After a
  // word whose line is not yet ended it only ends that line.
  TopState().ForceNewLine(8, false);
  PushState(tag.Tag());
  // An unclosed P stays open and the next one nests in it, so long pages can reach the bound. The
  // state is pushed regardless, and the text goes on in the enclosing group.
  if (TopDepth() + 1 > MaxGroupDepth) return;
  THTMLParserState& top = TopState();
  THTMLGroup* group = CreateElement<THTMLGroup>(*top.Group);
  group->LineBreak = 8;
  group->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  SetTopGroup(group, TopDepth() + 1);
  for (const THTMLParam& p : ParamsOf(tag)) {
    if (p.Key() == "ALIGN") {
      group->HorzAlign = p.HAlign();
    } else if (p.Key() == "VALIGN") {
      group->VertAlign = p.VAlign();
    }
  }
}

void THTMLParser::OpenBold(const THTMLTag&) {
  PushState("B");
  THTMLParserState& top = TopState();
  const Platform::TFont& font = *top.Font;
  // The style becomes bold alone, replacing whatever styles the font had. The colour is kept, so
  // PlainColor stays true to the font.
  top.Font = Fonts().GetFont(font.GetName(), font.GetSize(), Platform::TFontStyles{Platform::fsBold},
                             font.GetColor(), font.GetEncoding());
}

void THTMLParser::OpenBreak(const THTMLTag&) {
  THTMLParserState& top = TopState();
  const int32_t gap =
      top.Font != nullptr ? BreakGap(TextExtent(TElementArena::HostOf(top.Group), "QW", *top.Font).y) : 0;
  // With a gap of 17, a first break after a word ends the line and a second adds the 17 pixels.
  // Passing true lets a break at the start of a group make an empty run to hold the gap.
  top.ForceNewLine(gap, true);
}

void THTMLParser::OpenFont(const THTMLTag& tag) {
  PushState("FONT");
  THTMLParserState& top = TopState();
  const THTMLParams& params = ParamsOf(tag);
  top.Font = Fonts().FontByParams(*top.Font, params);
  // The last COLOR counts; one that names no colour leaves the text plain.
  for (const THTMLParam& p : params)
    if (p.Key() == "COLOR") top.PlainColor = p.ColorValue() == 0;
  if (top.PlainColor && top.Font->GetColor() != top.PlainTextColor)
    top.Font = InPlainColor(*top.Font, top.PlainTextColor);
}

void THTMLParser::OpenHeading(const THTMLTag& tag) {
  TopState().ForceNewLine(8, false);
  PushState(tag.Tag());
  THTMLParserState& top = TopState();
  int n = tag.Tag().size() > 1 ? tag.Tag()[1] - '0' : 0;
  // The clamp keeps the index 5 - n between 0 and 5: H1 reads entry 4 and H5 entry 0.
  n = std::clamp(n, 0, 5);
  top.Font = Fonts().GetFont("Arial", FontSizes[size_t(5 - n)], Platform::TFontStyles{}, top.PlainTextColor,
                             Encoding);
  top.PlainColor = true;
  // The font is set before this check, so a heading past the bound still changes its text.
  if (TopDepth() + 1 > MaxGroupDepth) return;
  THTMLGroup* group = CreateElement<THTMLGroup>(*top.Group);
  group->LineBreak = 8;
  SetTopGroup(group, TopDepth() + 1);
}

void THTMLParser::OpenCenter(const THTMLTag&) {
  TopState().ForceNewLine(0, false);
  PushState("CENTER");
  if (TopDepth() + 1 > MaxGroupDepth) return;
  THTMLParserState& top = TopState();
  THTMLGroup* group = CreateElement<THTMLGroup>(*top.Group);
  group->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  group->HorzAlign = Parser::haCenter;
  group->VertAlign = Parser::vaTop;
  SetTopGroup(group, TopDepth() + 1);
}

void THTMLParser::OpenRule(const THTMLTag& tag) {
  THTMLParserState& top = TopState();
  top.ForceNewLine(4, false);
  THTMLHRLine* rule = CreateElement<THTMLHRLine>(*top.Group);
  rule->LineBreak = 6;
  for (const THTMLParam& p : ParamsOf(tag)) {
    if (p.Key() == "WIDTH") {
      rule->LineLength = ClampPixels(p.IntValue());
    } else if (p.Key() == "COLOR") {
      rule->LineColor = p.ColorValue();
    }
  }
}

void THTMLParser::OpenComponent(const THTMLTag& tag) {
  if (TopState().OpenControl != nullptr) return;
  PushState("COMPONENT");
  THTMLParserState& top = TopState();
  THTMLVCLControl* element = CreateElement<THTMLVCLControl>(*top.Group);
  element->Control = nullptr;
  const THTMLParams& params = ParamsOf(tag);

  std::string name, written;
  for (const THTMLParam& p : params) {
    if (p.Key() == "NAME") {
      name = p.Value();
      written = p.lValue();
      break;
    }
  }
  if (!name.empty()) {
    Platform::TComponent* component = View.FindComponent(name);
    if (component != nullptr) {
      Platform::TControl* control = component->AsControl();
      // ProcessTag catches this and nests it in the builder's error. The COMPONENT state stays
      // pushed, with OpenControl still null.
      if (control == nullptr) throw Platform::EInvalidCast("Invalid class typecast");
      element->Control = control;
    }
    // The view may supply a control for a name it could not resolve; if it leaves null, the
    // element stays without one.
    if (element->Control == nullptr && View.HasComponentNotFound()) {
      Platform::TControl* supplied = nullptr;
      View.ComponentNotFound(name, written, supplied);
      element->Control = supplied;
    }
  }

  if (Platform::TControl* control = element->Control) {
    if (Platform::TWinControl* windowed = control->AsWinControl()) windowed->SetDoubleBuffered(true);
    for (const THTMLParam& p : params) {
      // The presence of USEFONT is enough: its value is not read, and the first one ends the loop.
      if (p.Key() != "USEFONT") continue;
      Platform::TFont& font = *top.Font;
      SetPropertyPath(control, "font.name", Platform::Variant::FromText(font.GetName()));
      // A widget paints its own ground from the palette, whatever background the page gives.
      const Platform::TColor color = top.PlainColor ? View.GetFontColor() : font.GetColor();
      SetPropertyPath(control, "font.color", Platform::Variant::FromInteger(int64_t(color)));
      SetPropertyPath(control, "font.style", Platform::Variant::FromText(GetPropertyText(&font, "style")));
      break;
    }
  }
  // States pushed inside inherit this pointer, so PROP finds the element until the COMPONENT state
  // is popped, even when it has no control.
  top.OpenControl = element;
}

void THTMLParser::OpenProp(const THTMLTag& tag) {
  THTMLVCLControl* element = TopState().OpenControl;
  // A PROP outside any COMPONENT is ignored. It pushes no state, so on an error RaiseTagError can
  // still read the widget's name from the top state.
  if (element != nullptr) element->SetParam(ParamsOf(tag), Encoding);
}

}  // namespace Quire
