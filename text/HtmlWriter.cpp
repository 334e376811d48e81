// The mark-up of a part of the page: the page's own tags around the selected words.
#include <algorithm>
#include <string>

#include "layout/FontCache.h"
#include "text/PageText.h"
#include "text/PageWalk.h"

namespace Quire {

using PageWalk::IsBlock;
using PageWalk::TVisitor;
using PageWalk::WalkPage;

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  if (text.find_first_of("&<>\"") == std::string_view::npos) {
    out.append(text);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// The SIZE number of FONT for a point size, or 0 when none gives it.
int32_t SizeNumber(int32_t points) {
  for (size_t i = 0; i < FontSizes.size(); ++i)
    if (FontSizes[i] == points) return int32_t(i) + 1;
  return 0;
}

bool SameFace(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// The heading level whose font the words of `g` are in (H1 18 points ... H5 8 points), or 0.
int32_t HeadingLevel(const THTMLGroup& g, const Platform::TFont*& font) {
  for (const auto& element : g.GetElements()) {
    const THTMLElement& child = *element;
    if (child.Kind() != TElementKind::Label) continue;
    const auto& label = static_cast<const THTMLLabel&>(child);
    if (!label.Font() || label.Caption().empty()) continue;
    const int32_t number = SizeNumber(label.Font()->GetSize());
    // Hn is Arial of FontSizes[5 - n].
    if (!SameFace(label.Font()->GetName(), "Arial") || number < 1 || number > 5) return 0;
    font = label.Font();
    return 6 - number;
  }
  return 0;
}

void AppendColor(std::string& out, Platform::TColor c) {
  static const char* digits = "0123456789ABCDEF";
  const uint32_t rgb[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
  out += '#';
  for (uint32_t v : rgb) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
}

// A width or height as the page wrote it; nothing for a size the layout chooses.
void AppendSize(std::string& out, const char* name, const TSizeInfo& size) {
  if (size.SizeType == Parser::stPixel && size.Size > 0)
    out += std::string(" ") + name + "=" + std::to_string(size.Size);
  else if (size.SizeType == Parser::stPercent && size.Size > 0)
    out += std::string(" ") + name + "=" + std::to_string(size.Size) + "%";
}

// What a table or a cell box says of itself: its written size and its background.
void AppendBoxAttributes(std::string& out, const THTMLGroup& box) {
  AppendSize(out, "WIDTH", box.WidthInfo);
  AppendSize(out, "HEIGHT", box.HeightInfo);
  if (box.BgColor & 0xFF000000u) {
    out += " BGCOLOR=";
    AppendColor(out, box.BgColor);
  }
}

const char* AlignName(THorizontalAlign a) {
  return a == Parser::haCenter ? "CENTER" : a == Parser::haRight ? "RIGHT" : nullptr;
}

// Tags are opened only once a selected word needs them, so that the mark-up holds the structure
// around the selection and nothing of the page outside it.
struct THtmlWriter : TVisitor {
  struct TFrame {
    std::string Open, Close;
    const Platform::TFont* Context;  // the font the words inside are measured against
    bool Opened = false;
  };
  struct TBase {
    std::string_view Face;
    int32_t Size;
  };

  const TPageText& T;
  TTextPos A, B;
  TBase Base;
  std::string Out;
  std::vector<TFrame> Frames;
  size_t OpenedFrames = 0;  // frames are opened in order: those below this index are
  int32_t Next = 0;         // the index of the next word of the walk
  bool Started = false, PendingSpace = false, PendingBreak = false, LastWasWord = false;
  std::string InlineClose;  // closes the B and FONT tags open now
  const Platform::TFont* InlineFont = nullptr;

  THtmlWriter(const TPageText& t, TTextPos a, TTextPos b, TBase base) : T(t), A(a), B(b), Base(base) {}

  bool NextInRange() const { return Next < B.Word || (Next == B.Word && B.Char > 0); }
  const Platform::TFont* Context() const { return Frames.empty() ? nullptr : Frames.back().Context; }

  void CloseInline() {
    Out += InlineClose;
    InlineClose.clear();
    InlineFont = nullptr;
  }
  void Push(std::string open, std::string close, const Platform::TFont* context) {
    Frames.push_back({std::move(open), std::move(close), context ? context : Context()});
    LastWasWord = false;
  }
  void Pop() {
    const TFrame& f = Frames.back();
    if (f.Opened && !f.Open.empty()) {
      CloseInline();
      Out += f.Close;
      PendingSpace = PendingBreak = false;
    }
    Frames.pop_back();
    OpenedFrames = std::min(OpenedFrames, Frames.size());
    LastWasWord = false;
  }
  void SetInline(const Platform::TFont* font) {
    if (font == InlineFont) return;
    CloseInline();
    InlineFont = font;
    if (!font) return;
    const Platform::TFont* context = Context();
    const bool bold = font->GetStyle().Contains(Platform::fsBold) &&
                      !(context && context->GetStyle().Contains(Platform::fsBold));
    const std::string_view face = context ? std::string_view(context->GetName()) : Base.Face;
    const int32_t size = context ? context->GetSize() : Base.Size;
    const Platform::TColor color = context ? context->GetColor() : 0;
    std::string attrs;
    if (!SameFace(font->GetName(), face)) {
      attrs += " FACE=\"";
      AppendEscaped(attrs, font->GetName());
      attrs += '"';
    }
    if (font->GetSize() != size && SizeNumber(font->GetSize()) > 0)
      attrs += " SIZE=" + std::to_string(SizeNumber(font->GetSize()));
    if ((font->GetColor() & 0xFFFFFF) != (color & 0xFFFFFF)) {
      attrs += " COLOR=";
      AppendColor(attrs, font->GetColor());
    }
    if (bold) Out += "<B>";
    if (!attrs.empty()) Out += "<FONT" + attrs + ">";
    InlineClose = std::string(attrs.empty() ? "" : "</FONT>") + (bold ? "</B>" : "");
  }

  void Word(const THTMLLabel& label, const THTMLGroup&, int64_t, int64_t) {
    const int32_t i = Next++;
    if (i < A.Word || i > B.Word) return;
    const int32_t from = i == A.Word ? A.Char : 0;
    const int32_t to = i == B.Word ? B.Char : int32_t(T.Word(i).Chars);
    if (from >= to) return;
    for (; OpenedFrames < Frames.size(); ++OpenedFrames) {
      TFrame& f = Frames[OpenedFrames];
      f.Opened = true;
      if (f.Open.empty()) continue;
      CloseInline();
      Out += f.Open;
      PendingSpace = PendingBreak = false;
    }
    if (label.Font() != InlineFont) CloseInline();  // a space between two fonts stands outside both
    if (Started && PendingBreak) {
      CloseInline();
      Out += "<BR>";
    } else if (Started && PendingSpace) {
      Out += ' ';
    }
    SetInline(label.Font());
    const TPageText::TWord& w = T.Word(i);
    const uint32_t b0 = T.ByteInWord(i, from), b1 = T.ByteInWord(i, to);
    AppendEscaped(Out, std::string_view(T.Text()).substr(w.Byte + b0, b1 - b0));
    Started = true;
    PendingSpace = true;
    PendingBreak = false;
    LastWasWord = true;
  }
  void LineEnd() {
    if (LastWasWord) PendingBreak = true;
    LastWasWord = false;
  }
  void Rule() {
    if (Started && NextInRange()) {
      CloseInline();
      Out += "<HR>";
      PendingSpace = PendingBreak = false;
    }
    LastWasWord = false;
  }
  void GroupStart(const THTMLGroup& g) {
    const char* align = AlignName(g.HorzAlign);
    const Platform::TFont* font = nullptr;
    const bool onlyTable = g.GetElementCount() == 1 && g.GetElement(0).Kind() == TElementKind::Table;
    if (IsBlock(g) && !onlyTable && g.LineBreak >= 0) {
      Push(std::string("<P") + (align ? std::string(" ALIGN=") + align : "") + ">", "</P>", nullptr);
    } else if (IsBlock(g) && !onlyTable && g.HorzAlign == Parser::haCenter) {
      Push("<CENTER>", "</CENTER>", nullptr);
    } else if (!IsBlock(g) && g.LineBreak >= 0 && !(g.Parent && g.Parent->Kind() == TElementKind::Table)) {
      if (const int32_t level = HeadingLevel(g, font); level > 0) {
        const std::string n = std::to_string(level);
        Push("<H" + n + ">", "</H" + n + ">", font);
      } else {
        Push({}, {}, nullptr);
      }
    } else {
      Push({}, {}, nullptr);
    }
  }
  void GroupEnd(const THTMLGroup&) { Pop(); }
  void TableStart(const THTMLTable& t) {
    std::string open = "<TABLE";
    if (t.Border.HorzBorder() > 0 || t.Border.VertBorder() > 0)
      open += " BORDER=" + std::to_string(std::max(t.Border.LeftWidth, 1));
    // Always written: a word processor's defaults (and QTextDocument's) are not the page's.
    open += " CELLSPACING=" + std::to_string(t.CellSpacing) + " CELLPADDING=" + std::to_string(t.CellPadding);
    AppendBoxAttributes(open, t);
    Push(open + ">", "</TABLE>", nullptr);
  }
  void TableEnd() { Pop(); }
  void RowStart() { Push("<TR>", "</TR>", nullptr); }
  void RowEnd() { Pop(); }
  void CellStart(const THTMLTableCell& cell, int32_t) {
    std::string open = "<TD";
    if (cell.ColSpan > 1) open += " COLSPAN=" + std::to_string(cell.ColSpan);
    if (cell.RowSpan > 1) open += " ROWSPAN=" + std::to_string(cell.RowSpan);
    const THTMLGroup& g = *cell.Group;
    if (const char* align = AlignName(g.HorzAlign)) open += std::string(" ALIGN=") + align;
    // A cell's own default is the middle; the page's cells outside a row start at the top.
    if (g.VertAlign == Parser::vaTop)
      open += " VALIGN=TOP";
    else if (g.VertAlign == Parser::vaBottom)
      open += " VALIGN=BOTTOM";
    if (g.NoWrap) open += " NOWRAP";
    AppendBoxAttributes(open, g);
    Push(open + ">", "</TD>", nullptr);
  }
  void CellEnd() { Pop(); }
};

}  // namespace

std::string TPageText::Html(TTextPos a, TTextPos b, std::string_view baseFace, int32_t baseSize) const {
  if (!Root || Words.empty()) return {};
  if (b < a) std::swap(a, b);
  THtmlWriter writer(*this, a, b, {baseFace, baseSize});
  writer.Out.reserve(size_t(OffsetOf(b) - OffsetOf(a)) * 5 / 4 + 64);
  WalkPage(*Root, writer);
  writer.CloseInline();
  return std::move(writer.Out);
}

}  // namespace Quire
