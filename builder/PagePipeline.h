// The steps that turn the lines of a page into a laid-out element tree, shared by every page
// view (the Qt one and the headless one): a new root, the build, the layout to a client size.
// Measuring between build and layout is the root's CalcExtremes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builder/ViewHost.h"
#include "layout/Group.h"
#include "parser/Parser.h"
#include "platform/Encoding.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace Quire {

// The view's colour as the page's background: always opaque.
inline Platform::TColor PageBackground(Platform::TColor viewColor) {
  return (viewColor & 0x00FFFFFFu) | 0xFF000000u;
}

// What a view measures and paints its pages with: not owned, they must outlive the pages. A null
// measurer: the process default; a null ink: glyphs stay within their boxes.
struct TPageServices {
  Platform::TTextMeasurer* Measurer = nullptr;
  Platform::TTextInk* Ink = nullptr;
};

// The root group of a page: 4 pixels of padding, 100 % of the client area in both directions,
// the view's colour behind it; the page's host given the view's services.
std::unique_ptr<THTMLGroup> NewPageRoot(Platform::TColor viewColor, TPageServices services = {});

// Runs the builder over every item of `document`, in the document's encoding, under the host's
// root. A tag handler's "Parser Exception [...]" leaves here and the tree keeps what was built.
void BuildDocument(THTMLViewHost& host, const Parser::TParsedHTML& document);
// Parses `lines` (in `encoding` unless the first line starts with the UTF-8 byte order mark)
// and builds them as BuildDocument does; the parsed document, which refers to the lines' texts,
// is freed on return.
void BuildPage(THTMLViewHost& host, const std::vector<std::string>& lines,
               Platform::TTextEncoding encoding = Platform::teWindows1252);

// Lays the page out for the client size, or at its narrowest with `autoFit`, aligns it and
// moves the embedded controls to their places, `controlOrigin` being where the page's top-left
// corner shows in the client area (minus the scroll position). Raises what the layout raises.
void FormatPage(THTMLGroup& root, Platform::TPoint clientSize, bool autoFit, Platform::TPoint controlOrigin);

}  // namespace Quire
