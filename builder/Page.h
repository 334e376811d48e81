// One page: its element tree, whose root owns the page's arena, word table and host (the
// measuring service, ink, memo and pass counters it measures and paints with), and the steps
// that make it from mark-up and lay it out. Every view loads, measures, formats, paints and
// hit-tests its page through one of these, so the pipeline is written once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "builder/ViewHost.h"
#include "layout/Group.h"
#include "parser/Parser.h"
#include "platform/Canvas.h"
#include "platform/Encoding.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace Quire {

// The view's colour as the page's background: always opaque.
inline Platform::TColor PageBackground(Platform::TColor viewColor) {
  return (viewColor & 0x00FFFFFFu) | 0xFF000000u;
}

// What a view measures and paints its pages with: not owned, they must outlive the pages. A null
// measurer: the page's host's own default; a null ink: glyphs stay within their boxes.
struct TPageServices {
  Platform::TTextMeasurer* Measurer = nullptr;
  Platform::TTextInk* Ink = nullptr;
};

// A page's mark-up: its lines, or one text when Lines is null. Either must outlive the load.
struct TPageSource {
  const std::vector<std::string>* Lines = nullptr;
  std::string_view Text;
};

class TPage {
 public:
  explicit TPage(TPageServices services = {}) : Given(services) {}
  TPage(const TPage&) = delete;
  TPage& operator=(const TPage&) = delete;

  // The services of this page and of the pages loaded after it.
  void SetServices(TPageServices services);
  const TPageServices& Services() const { return Given; }

  // Frees the tree and starts an empty page: 4 pixels of padding, 100 % of the client area in
  // both directions, the view's colour behind it.
  THTMLGroup& Start(Platform::TColor viewColor);
  // Makes a tree built by hand the page (a bench's or a test's bare root), with this page's
  // services.
  void Adopt(std::unique_ptr<THTMLGroup> root);
  // Frees the page; a view without a page shows nothing.
  void Clear() { Tree.reset(); }

  // Starts a page and builds `source` into it, parsed in `encoding` unless it starts with the
  // UTF-8 byte order mark; `host` is told the page's encoding before the first tag. A tag
  // handler's "Parser Exception [...]" leaves here and the tree keeps what was built before it.
  // Each item is built as soon as it is read (Parser::ParseHTMLItems), so the page's parsed items
  // never stand beside its tree; the tree and its errors are Build's of the parsed source.
  void Load(THTMLViewHost& host, const TPageSource& source, Platform::TColor viewColor,
            Platform::TTextEncoding encoding);
  // Builds an already parsed document into the started page, as Load does.
  void Build(THTMLViewHost& host, const Parser::TParsedHTML& document);

  // The widths the page may take, measured with its service. Raises what the measuring raises.
  void Measure();
  // Lays the page out for the client size, or at its narrowest with `autoFit`, and aligns it.
  // Raises what the layout raises.
  void Format(Platform::TPoint clientSize, bool autoFit);
  // Moves the embedded controls to their places, `origin` being where the page's top-left
  // corner shows in the client area of their window (minus the scroll position).
  void PlaceControls(Platform::TPoint origin);
  // Paints the page with its top-left corner at `origin` on `canvas`. Raises what painting
  // raises (an element of no paintable kind).
  void Paint(Platform::TCanvas& canvas, Platform::TPoint origin) const;
  // The innermost element whose box holds the page point `at`, or null (none, or no page).
  const THTMLElement* HitTest(Platform::TPoint at) const;

  THTMLGroup* Root() const { return Tree.get(); }
  explicit operator bool() const { return bool(Tree); }

 private:
  TPageServices Given;
  std::unique_ptr<THTMLGroup> Tree;
};

}  // namespace Quire
