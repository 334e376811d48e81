/*
 * Builds a page from HTML lines into an element tree and lays it out without a real window.
 * LoadText splits its text and calls LoadPage, which runs BuildPage, measures the tree and then
 * calls FormatPage. The tree hangs from Root, which BuildPage replaces and FormatPage lays out
 * again on each call.
 */
#include "platform/headless/HeadlessView.h"

#include "builder/HTMLParser.h"
#include "layout/Unit.h"
#include "parser/Parser.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/headless/Controls.h"

namespace Headless {

THeadlessView::THeadlessView() {
  // A static link may drop the unit's start-up object; make sure the engine's globals exist.
  Quire::InitializeQuireUnit();
}

THeadlessView::~THeadlessView() = default;

Platform::TComponent* THeadlessView::FindComponent(const std::string& name) {
  if (Parent == nullptr) throw Platform::Exception("Control has no parent window");
  return Parent->FindComponent(name);
}

void THeadlessView::ComponentNotFound(const std::string& componentName, Platform::TControl*& component) {
  // The handler receives component by reference and may supply a control; without a handler it
  // stays as the caller set it.
  if (OnComponentNotFound) OnComponentNotFound(*this, componentName, component);
}

void THeadlessView::LoadPage(const std::vector<std::string>& lines) {
  // Outside the try block, so an error while parsing or building reaches the caller and nothing is
  // formatted.
  BuildPage(lines);
  try {
    Root->CalcExtremes(true);
  } catch (...) {
    // The page stays as far as it got, like the real view's.
  }
  FormatPage();
}

void THeadlessView::BuildPage(const std::vector<std::string>& lines) {
  // If creating the new root throws, Root stays empty, which FormatPage checks for.
  Root.reset();
  Root = Quire::CreateRootElement<Quire::THTMLGroup>();
  Root->Padding = Platform::TPoint{4, 4};
  Root->WidthInfo = Parser::SizeInfo(100, Parser::stPercent);
  Root->HeightInfo = Parser::SizeInfo(100, Parser::stPercent);
  std::unique_ptr<Parser::TParsedHTML> document = Parser::ParseHTML(lines, Encoding);
  // Keeps the 24 colour bits and sets the high byte: 0x00112233 becomes 0xFF112233.
  Root->BgColor = (Color & 0x00FFFFFFu) | 0xFF000000u;
  {
    Quire::THTMLParser builder(*this, document->GetEncoding());
    const int32_t count = document->GetCount();
    for (int32_t i = 0; i < count; ++i) builder.ProcessTag(document->GetItem(i));
  }
}

void THeadlessView::LoadText(std::string_view text) {
  LoadPage(Platform::SplitLines(text));
}

void THeadlessView::FormatPage() {
  if (!Root) return;
  try {
    if (AutoFit) {
      Root->DoLayout(Platform::TPoint{0, 0}, true);
    } else {
      Root->DoLayout(Platform::TPoint{ClientWidth, ClientHeight}, true);
    }
    // These adjustments follow the layout and are skipped if it throws.
    Root->AdjustAlignment();
    Root->AdjustWindowedElements(0, 0);
  } catch (...) {
    // Formatting never raises to the caller.
  }
}

}  // namespace Headless
