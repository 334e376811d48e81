#include "builder/Page.h"

#include "builder/HTMLParser.h"

namespace Quire {

namespace {

void GiveServices(THTMLGroup& root, const TPageServices& services) {
  TPageHost& host = TElementArena::HostOf(&root);
  host.SetMeasurer(services.Measurer);
  host.SetInk(services.Ink);
}

}  // namespace

void TPage::SetServices(TPageServices services) {
  Given = services;
  if (Tree) GiveServices(*Tree, Given);
}

THTMLGroup& TPage::Start(Platform::TColor viewColor) {
  Tree.reset();  // the old page's memory goes back before the new one takes any
  std::unique_ptr<THTMLGroup> root = CreateRootElement<THTMLGroup>();
  root->Padding = Platform::TPoint{4, 4};
  root->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  root->HeightInfo = Parser::SizeInfo(100, Parser::stPercent);
  root->BgColor = PageBackground(viewColor);
  Adopt(std::move(root));
  return *Tree;
}

void TPage::Adopt(std::unique_ptr<THTMLGroup> root) {
  Tree = std::move(root);
  if (Tree) GiveServices(*Tree, Given);
}

namespace {

class TBuildEach final : public Parser::TItemReceiver {
 public:
  TBuildEach(THTMLParser& builder, TElementArena& arena, size_t pageBytes)
      : Builder(builder), Arena(arena), PageBytes(pageBytes) {}
  void Take(const Parser::THTMLTag& item) override { Builder.ProcessTag(item); }
  void Scanned(size_t bytes) override { Arena.LoadRead(bytes, PageBytes); }

 private:
  THTMLParser& Builder;
  TElementArena& Arena;
  size_t PageBytes;
};

// What the scanner will count by the end of the page: line ends are not counted in the lines,
// and in one text they are few, so the arena's projection errs a little toward more.
size_t PageBytes(const TPageSource& source) {
  if (!source.Lines) return source.Text.size();
  size_t bytes = 0;
  for (const std::string& line : *source.Lines) bytes += line.size();
  return bytes;
}

}  // namespace

void TPage::Load(THTMLViewHost& host, const TPageSource& source, Platform::TColor viewColor,
                 Platform::TTextEncoding encoding) {
  Start(viewColor);
  const Platform::TTextEncoding read = source.Lines ? Parser::PageEncoding(*source.Lines, encoding)
                                                    : Parser::PageEncoding(source.Text, encoding);
  host.BeginPage(read);
  THTMLParser builder(host, read);
  TBuildEach each(builder, TElementArena::Of(Tree.get()), PageBytes(source));
  try {
    // Each item is built as soon as it is read; the items refer to the source's texts.
    if (source.Lines)
      Parser::ParseHTMLItems(*source.Lines, encoding, Parser::tkRefer, each);
    else
      Parser::ParseHTMLTextItems(source.Text, encoding, Parser::tkRefer, each);
  } catch (...) {
    builder.FinishPage();  // as Build: what was built is shown, in its order
    throw;
  }
  builder.FinishPage();
}

void TPage::Build(THTMLViewHost& host, const Parser::TParsedHTML& document) {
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

void TPage::Measure() {
  if (Tree) Tree->CalcExtremes(true);
}

void TPage::Format(Platform::TPoint clientSize, bool autoFit) {
  if (Tree) Tree->Format(autoFit ? Platform::TPoint{0, 0} : clientSize, true);
}

void TPage::PlaceControls(Platform::TPoint origin) {
  if (Tree) Tree->AdjustWindowedElements(origin.x, origin.y);
}

void TPage::Paint(Platform::TCanvas& canvas, Platform::TPoint origin) const {
  if (Tree) Tree->PaintTo(canvas, origin.x, origin.y);
}

const THTMLElement* TPage::HitTest(Platform::TPoint at) const {
  return Tree ? Tree->ItemAtPos(0, 0, at.x, at.y) : nullptr;
}

}  // namespace Quire
