/*
 * Makes a page in steps that the caller runs in order: a root carrying its services, the mark-up
 * built into the host's tree, then layout and control placement. Nothing is kept here between
 * calls; the tree carries the result.
 */
#include "builder/PagePipeline.h"

#include "builder/HTMLParser.h"

namespace Quire {

std::unique_ptr<THTMLGroup> NewPageRoot(Platform::TColor viewColor, TPageServices services) {
  std::unique_ptr<THTMLGroup> root = CreateRootElement<THTMLGroup>();
  TPageHost& host = TElementArena::HostOf(root.get());
  host.SetMeasurer(services.Measurer);
  host.SetInk(services.Ink);
  root->Padding = Platform::TPoint{4, 4};
  root->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  root->HeightInfo = Parser::SizeInfo(100, Parser::stPercent);
  // The view's top byte is replaced: 0x00112233 becomes 0xFF112233.
  root->BgColor = PageBackground(viewColor);
  return root;
}

void BuildDocument(THTMLViewHost& host, const Parser::TParsedHTML& document) {
  THTMLParser builder(host, document.GetEncoding());
  const int32_t count = document.GetCount();
  try {
    for (int32_t i = 0; i < count; ++i) builder.ProcessTag(document.GetItem(i));
  } catch (...) {
    builder.FinishPage();  // what was built is shown, in its order
    throw;
  }
  builder.FinishPage();
}

void BuildPage(THTMLViewHost& host, const std::vector<std::string>& lines, Platform::TTextEncoding encoding) {
  // The items point into `lines`, which must stay unchanged until the build returns.
  const std::unique_ptr<Parser::TParsedHTML> document = Parser::ParseHTML(lines, encoding, Parser::tkRefer);
  BuildDocument(host, *document);
}

void FormatPage(THTMLGroup& root, Platform::TPoint clientSize, bool autoFit, Platform::TPoint controlOrigin) {
  root.Format(autoFit ? Platform::TPoint{0, 0} : clientSize, true);
  // Runs after Format, since the controls follow the positions that the layout gave them.
  root.AdjustWindowedElements(controlOrigin.x, controlOrigin.y);
}

}  // namespace Quire
