/*
 * Writes a formatted page as JSON, from the command line down to the closing brace. RunDump sets
 * up the application and form, loads the page and hands the view to WritePageDump, which writes
 * the view's own figures and then starts WriteNode at the page's root. WriteNode calls itself for
 * the children of a group, passing down the page position they are measured from, and has
 * WriteTableParts add the columns and cells of a table. The functions share one writer, so what
 * they write depends on the order of the calls: a helper adds to the object or array its caller
 * has open and leaves that one open.
 */
#include "form/Dump.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "Parse.h"
#include "Verbs.h"
#include "form/App.h"
#include "layout/Label.h"
#include "layout/Rule.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "view/HTMLScrollView_p.h"

namespace VellumTool {

namespace {

using namespace Quire;

void WritePair(Json::TWriter& w, int64_t a, int64_t b) {
  w.BeginArray();
  w.Int(a);
  w.Int(b);
  w.EndArray();
}

// Writes null for a missing font, so that the key already written by the caller still gets a
// value. The style array names the styles that are set, in a fixed order: bold with underline
// gives ["bold","underline"], a plain font gives [].
void WriteFont(Json::TWriter& w, const Platform::TFont* font) {
  if (!font) {
    w.Null();
    return;
  }
  w.BeginObject();
  w.Key("face");
  w.String(font->GetName());
  w.IntField("size", font->GetSize());
  w.Key("style");
  w.BeginArray();
  // The two arrays run in parallel and the loop below counts to 4: a new style needs an entry in
  // both, at the same place, and a higher bound.
  static const char* const names[] = {"bold", "italic", "underline", "strikeout"};
  const Platform::TFontStyle styles[] = {Platform::fsBold, Platform::fsItalic, Platform::fsUnderline,
                                         Platform::fsStrikeOut};
  for (int i = 0; i < 4; ++i)
    if (font->GetStyle().Contains(styles[i])) w.String(names[i]);
  w.EndArray();
  w.UIntField("color", font->GetColor());
  w.EndObject();
}

// Adds its fields to the object WriteNode has open for the table, so it neither begins nor ends an
// object for the table itself.
void WriteTableParts(Json::TWriter& w, const THTMLTable& table) {
  w.IntField("cellSpacing", table.CellSpacing);
  w.IntField("cellPadding", table.CellPadding);
  w.IntField("lastRow", table.LastRow);
  w.IntField("lastColumn", table.LastColumn);
  w.Key("columns");
  w.BeginArray();
  for (const THTMLTableColumn& c : table.Columns) {
    w.BeginObject();
    w.IntField("minWidth", c.MinWidth);
    w.IntField("maxWidth", c.MaxWidth);
    w.IntField("width", c.Width);
    w.IntField("naturalMinWidth", c.NaturalMinWidth);
    w.BoolField("fixed", c.Fixed);
    w.EndObject();
  }
  w.EndArray();
  // Maps each child to its place in GetElements(), the order in which WriteNode later writes
  // "children". A cell with "child": 2 therefore means the third entry of that array. The map
  // spares a search through the children for each cell.
  std::unordered_map<const THTMLElement*, int64_t> index;
  const auto& children = table.GetElements();
  index.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) index.emplace(children[i].get(), int64_t(i));
  w.Key("cells");
  w.BeginArray();
  // The stored slots only, already by row, then column: the grid may reach millions of slots that
  // hold nothing. Cells beyond the frozen bounds (added since) are left out, as are placeholders.
  table.Grid.ForEachStored([&](int32_t r, int32_t c, const TGridItem* item) {
    // The bounds are inclusive: with LastRow 2 a cell in row 2 is written and one in row 3 is not.
    // The null and placeholder tests must stay ahead of the cast below, which checks nothing.
    if (item == nullptr || item == table.Grid.Placeholder() || r > table.LastRow || c > table.LastColumn)
      return;
    const auto* cell = static_cast<const THTMLTableCell*>(item);
    w.BeginObject();
    w.IntField("row", r);
    w.IntField("col", c);
    w.IntField("rowSpan", cell->RowSpan);
    w.IntField("colSpan", cell->ColSpan);
    w.Key("child");
    // A cell whose Group is not among the table's children gets "child": null.
    const auto it = index.find(cell->Group);
    if (it == index.end())
      w.Null();
    else
      w.Int(it->second);
    w.EndObject();
  });
  w.EndArray();
}

// (px, py): the page position of the content origin of the element's parent.
void WriteNode(Json::TWriter& w, const THTMLElement& e, int64_t px, int64_t py) {
  // The casts give null for an element of another kind, and the branches below test them. A table
  // is a group too: it takes the group branch and adds its own parts there.
  const THTMLGroup* group = Quire::ElementAs<Quire::THTMLGroup>(e);
  const auto* table = Quire::ElementAs<THTMLTable>(e);
  const auto* rule = Quire::ElementAs<THTMLHRLine>(e);
  const auto* label = Quire::ElementAs<THTMLLabel>(e);
  const auto* control = Quire::ElementAs<THTMLVCLControl>(e);
  // Left and top are relative to the parent's content, x and y to the page: with the parent's
  // content at (10, 20), an element at left 5, top 3 gets x 15, y 23.
  const int64_t x = px + e.Left, y = py + e.Top;

  w.BeginObject();
  w.Key("kind");
  w.String(ElementKind(e));
  w.IntField("left", e.Left);
  w.IntField("top", e.Top);
  w.IntField("width", e.Extent.x);
  w.IntField("height", e.Extent.y);
  w.IntField("x", x);
  w.IntField("y", y);
  w.BoolField("visible", e.Visible);
  const Platform::TPoint padding = Quire::PaddingOf(e);
  w.Key("padding");
  WritePair(w, padding.x, padding.y);
  const THTMLBorder& b = Quire::BorderOf(e);
  w.Key("border");
  w.BeginArray();
  w.Int(b.LeftWidth);
  w.Int(b.TopWidth);
  w.Int(b.RightWidth);
  w.Int(b.BottomWidth);
  w.EndArray();
  w.Key("borderColors");
  w.BeginArray();
  w.UInt(b.LeftColor);
  w.UInt(b.TopColor);
  w.UInt(b.RightColor);
  w.UInt(b.BottomColor);
  w.EndArray();
  w.UIntField("bgColor", Quire::BgColorOf(e));
  w.IntField("spaceAfter", e.SpaceAfter);
  w.IntField("lineBreak", e.LineBreak);

  if (group) {
    w.IntField("minWidth", group->MinExtent.x);
    w.IntField("maxWidth", group->MaxExtent.x);
    w.IntField("naturalMinWidth", group->NaturalMinWidth);
    w.Key("widthInfo");
    WriteSizeInfo(w, group->WidthInfo);
    w.Key("heightInfo");
    WriteSizeInfo(w, group->HeightInfo);
    w.BoolField("noWrap", group->NoWrap);
    w.Key("halign");
    w.String(HAlignName(group->HorzAlign));
    w.Key("valign");
    w.String(VAlignName(group->VertAlign));
    if (table) WriteTableParts(w, *table);
    // Takes the parent's origin, as WriteNode does, not this element's x and y. The result is the
    // point the children's left and top count from, and becomes their (px, py).
    const auto [cx, cy] = group->ContentOrigin(px, py);
    w.Key("children");
    w.BeginArray();
    for (const auto& child : group->GetElements()) WriteNode(w, *child, cx, cy);
    w.EndArray();
  } else if (rule) {
    // A box that asks for no width and holds nothing, in a group's terms.
    w.IntField("minWidth", 0);
    w.IntField("maxWidth", 0);
    w.IntField("naturalMinWidth", 0);
    w.Key("widthInfo");
    // Read from the class, not from the element: these two are the same for each rule.
    WriteSizeInfo(w, THTMLHRLine::WidthInfo);
    w.Key("heightInfo");
    WriteSizeInfo(w, THTMLHRLine::HeightInfo);
    w.BoolField("noWrap", false);
    w.Key("halign");
    w.String(HAlignName(rule->HorzAlign));
    w.Key("valign");
    w.String(VAlignName(rule->VertAlign));
    w.IntField("lineLength", rule->LineLength);
    w.UIntField("lineColor", rule->LineColor);
    w.Key("children");
    w.BeginArray();
    w.EndArray();
  } else if (label) {
    w.Key("caption");
    w.String(label->Caption());
    w.Key("font");
    WriteFont(w, label->Font());
  } else if (control) {
    if (Platform::TControl* c = control->Control) {
      w.Key("name");
      w.String(c->GetName());
      w.IntField("controlLeft", c->GetLeft());
      w.IntField("controlTop", c->GetTop());
      w.BoolField("controlVisible", c->GetVisible());
    } else {
      // An element without a control still gets the same four keys, set to null, so a reader finds
      // the same fields in both cases.
      for (const char* key : {"name", "controlLeft", "controlTop", "controlVisible"}) {
        w.Key(key);
        w.Null();
      }
    }
  }
  w.EndObject();
}

}  // namespace

void WritePageDump(Json::TWriter& w, const THTMLScrollView& view) {
  w.BeginObject();
  w.Key("view");
  w.BeginObject();
  w.IntField("clientWidth", view.ClientWidth());
  w.IntField("clientHeight", view.ClientHeight());
  w.BoolField("pageScrolls", view.GetPageScrolls());
  w.BoolField("autoFit", view.GetAutoFit());
  w.IntField("vStep", view.GetVStep());
  w.IntField("pageWidth", view.GetPageWidth());
  w.IntField("lastVStep", view.GetLastVStep());
  w.EndObject();
  w.Key("root");
  if (const THTMLGroup* root = Quire::PageRootOf(view))
    WriteNode(w, *root, 0, 0);
  else
    w.Null();
  w.EndObject();
}

}  // namespace VellumTool

int RunDump(int argc, char** argv) {
  using namespace VellumTool;
  // Owns the options, the application and the form until the function returns, so the view stays
  // valid while it is written.
  TPageRun run;
  // Fixed metrics by default: figures that can be worked out by hand.
  if (const int status = StartPageRun(TVerbKind::Dump, argc, argv, run)) return status;
  // The bytes are moved, not copied, so run.Bytes must not be read after this. LoadPage has
  // printed the reason when it fails, and only the status is left to return.
  if (!LoadPage(*run.Form, std::move(run.Bytes))) return 1;
  Json::TWriter writer(stdout);
  // Comes after the load, because the encoding is asked of the view that now holds the page, and
  // before the first string is written.
  writer.SetEncoding(Quire::PageEncodingOf(run.Form->View()));
  WritePageDump(writer, run.Form->View());
  return PrintJson(writer, "the dump to standard output") ? 0 : 1;
}
