#include "view/Vellum.h"

#include <QEvent>
#include <utility>
#include <vector>

#include "builder/PagePipeline.h"
#include "layout/Group.h"
#include "qt/QtText.h"

namespace Quire {

TVellum::TVellum(QWidget* parent) : THTMLScrollView(parent) {
  Lines.OnChange = [this](Platform::TStringList&) { HTMLChanged(); };
}

TVellum::~TVellum() {
  Lines.OnChange = nullptr;
}

namespace {

// Runs `assign` on `lines` without its change notification.
template <class F>
void Quietly(Platform::TStringList& lines, F&& assign) {
  auto saved = std::move(lines.OnChange);
  lines.OnChange = nullptr;
  try {
    assign();
  } catch (...) {
    lines.OnChange = std::move(saved);
    throw;
  }
  lines.OnChange = std::move(saved);
}

}  // namespace

// The list's own assignment would reload, and so would the explicit reload after it: one
// assignment reloads once.
void TVellum::ReplaceLines(std::vector<std::string> lines) {
  Quietly(Lines, [&] { Lines.SetStrings(std::move(lines)); });
  ReloadPage();
}

void TVellum::SetHTML(const Platform::TStringList& value) {
  ReplaceLines(value.Strings());
}

void TVellum::SetHTML(const QStringList& value) {
  std::vector<std::string> copy;
  copy.reserve(size_t(value.size()));
  for (const QString& line : value) copy.push_back(QuireQt::ToCp1252(line));
  ReplaceLines(std::move(copy));
}

QStringList TVellum::GetHTMLLines() const {
  QStringList result;
  result.reserve(Lines.Count());
  for (const std::string& line : Lines.Strings()) result.push_back(QuireQt::FromCp1252(line));
  return result;
}

void TVellum::HTMLChanged() {
  ReloadPage();
}

void TVellum::ReloadPage() {
  auto stream = std::make_unique<Platform::TMemoryStream>();
  Lines.SaveToStream(*stream);
  stream->SetPosition(0);
  LoadFromStream(std::move(stream));
}

void TVellum::RefreshPage() {
  if (Root) {
    Root->BgColor = PageBackground(QuireQt::TColorOf(Color()));
    VPos = 0;
    HPos = 0;
    Root->CalcExtremes(true);
  }
  FormatPage(false);
  repaint();
}

void TVellum::Loaded() {
  ReloadPage();
}

void TVellum::CMFontChanged() {
  ReloadPage();
}

void TVellum::CMColorChanged() {
  RefreshPage();
}

void TVellum::SetColor(const QColor& color) {
  SetColorValue(color);
  CMColorChanged();
}

void TVellum::ResetColor() {
  SetColorValue(QColor());
  Guarded([this] { CMColorChanged(); });
}

void TVellum::SetFont(const QFont& f) {
  EventError = nullptr;
  setFont(f);
  RaiseEventError();
}

void TVellum::RaiseEventError() {
  if (!EventError) return;
  std::exception_ptr error = std::exchange(EventError, nullptr);
  std::rethrow_exception(error);
}

template <class F>
void TVellum::Guarded(F&& work) {
  try {
    work();
    LastErrorText.clear();
  } catch (const std::exception& e) {
    LastErrorText = QuireQt::FromCp1252(e.what());
    EventError = std::current_exception();
  } catch (...) {
    LastErrorText = QStringLiteral("unknown error");
    EventError = std::current_exception();
  }
}

void TVellum::SetHTMLLines(const QStringList& lines) {
  // Before the first show the form may still be making the widgets the page names.
  if (!EverShown) LoadPending = true;
  Guarded([&] { SetHTML(lines); });
  EventError = nullptr;
}

void TVellum::SetColorProperty(const QColor& color) {
  Guarded([&] { SetColor(color); });
  EventError = nullptr;
}

void TVellum::SetFontProperty(const QFont& f) {
  setFont(f);
}

void TVellum::changeEvent(QEvent* event) {
  THTMLScrollView::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
      Guarded([this] { CMFontChanged(); });
      break;
    case QEvent::PaletteChange:
      // An unset colour follows the palette.
      if (!ColorIsSet()) Guarded([this] { CMColorChanged(); });
      break;
    default:
      break;
  }
}

void TVellum::showEvent(QShowEvent* event) {
  THTMLScrollView::showEvent(event);
  if (EverShown) return;
  EverShown = true;
  if (LoadPending) {
    LoadPending = false;
    Guarded([this] { Loaded(); });
    EventError = nullptr;
  }
}

}  // namespace Quire
