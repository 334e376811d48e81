#include "view/Vellum.h"

#include "view/Vellum_p.h"

#include <QEvent>
#include <exception>
#include <utility>
#include <vector>

#include "builder/Page.h"
#include "layout/Group.h"
#include "qt/QtText.h"
#include "view/HTMLScrollView_p.h"
#include "view/PaneScroller_p.h"

namespace Quire {

TVellum::TVellum(QWidget* parent) : THTMLScrollView(parent), d_ptr(std::make_unique<TVellumPrivate>(this)) {
  Q_D(TVellum);
  d->Lines.OnChange = [d](Platform::TStringList&) {
    d->LinesFromText = false;
    d->HTMLChanged();
  };
  // Tab and a click give the page the keyboard, so a page of text scrolls by keys.
  SetTabStop(true);
}

TVellum::~TVellum() {
  d_func()->Lines.OnChange = nullptr;
}

Platform::TStringList& TVellum::HTML() {
  return d_func()->Lines;
}

const Platform::TStringList& TVellum::HTML() const {
  return d_func()->Lines;
}

namespace {

// Holds the list's change notification back for its lifetime, also when an edit raises.
class TUpdateBlock {
 public:
  explicit TUpdateBlock(Platform::TStringList& lines) : Lines(lines) { Lines.BeginUpdate(); }
  ~TUpdateBlock() noexcept(false) {
    // Unwinding: the batch ends without its notification.
    if (std::uncaught_exceptions() > Pending) {
      auto saved = std::move(Lines.OnChange);
      Lines.OnChange = nullptr;
      Lines.EndUpdate();
      Lines.OnChange = std::move(saved);
      return;
    }
    Lines.EndUpdate();
  }
  TUpdateBlock(const TUpdateBlock&) = delete;
  TUpdateBlock& operator=(const TUpdateBlock&) = delete;

 private:
  Platform::TStringList& Lines;
  int Pending = std::uncaught_exceptions();
};

}  // namespace

// One assignment is one change of the lines: one reload, or none yet inside a batch the
// application opened with BeginUpdate.
void TVellumPrivate::ReplaceLines(std::vector<std::string> lines) {
  TUpdateBlock batch(Lines);
  Lines.SetStrings(std::move(lines));
}

void TVellum::SetHTML(const Platform::TStringList& value) {
  Q_D(TVellum);
  d->LinesFromText = false;
  // The lines are shared with `value` until either changes.
  TUpdateBlock batch(d->Lines);
  d->Lines.Assign(value);
}

void TVellum::SetHTML(const QStringList& value) {
  Q_D(TVellum);
  // Lines that start with the byte order mark are UTF-8 whatever the setting: so are their bytes.
  const bool marked = !value.isEmpty() && value.front().startsWith(QChar(0xFEFF));
  const Platform::TTextEncoding encoding =
      marked ? Platform::teUtf8 : THTMLScrollViewPrivate::Get(this)->GetTextEncoding();
  std::vector<std::string> copy;
  copy.reserve(size_t(value.size()));
  for (const QString& line : value) copy.push_back(QuireQt::ToPage(line, encoding));
  d->TextLines = value;
  // After the change notification, which marks lines as given as bytes; also when the load fails.
  struct TMarkFromText {
    bool& Flag;
    ~TMarkFromText() { Flag = true; }
  } mark{d->LinesFromText};
  d->ReplaceLines(std::move(copy));
}

namespace {

// Cut as the page's lines are: at a carriage return, a line feed or both.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.push_back(text.mid(start, i - start));
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.mid(start));
  return lines;
}

}  // namespace

void TVellum::setHtml(const QString& html) {
  SetHTMLLines(SplitLines(html));
}

void TVellum::appendHtml(const QString& html) {
  Q_D(TVellum);
  const QStringList added = SplitLines(html);
  if (added.isEmpty()) return;
  if (d->LinesFromText || d->Lines.Count() == 0) {
    SetHTMLLines(d->LinesFromText ? d->TextLines + added : added);
    return;
  }
  // Lines given as bytes keep their bytes; the new ones are written in the lines' encoding.
  const std::vector<std::string>& lines = d->Lines.Strings();
  const bool marked = lines.front().starts_with(Platform::Utf8ByteOrderMark);
  const Platform::TTextEncoding encoding =
      marked ? Platform::teUtf8 : THTMLScrollViewPrivate::Get(this)->GetTextEncoding();
  if (!d->EverShown) d->LoadPending = true;
  d->Guarded([&] {
    TUpdateBlock batch(d->Lines);
    for (const QString& line : added) d->Lines.Add(QuireQt::ToPage(line, encoding));
  });
  d->EventError = nullptr;
}

QString TVellum::toHtml() const {
  return GetHTMLLines().join(QLatin1Char('\n'));
}

QStringList TVellum::GetHTMLLines() const {
  Q_D(const TVellum);
  // Lines given as text read back as they were given: a character the encoding cannot hold is
  // lost only in the page's bytes, not in the form that is saved.
  if (d->LinesFromText) return d->TextLines;
  const std::vector<std::string>& lines = d->Lines.Strings();
  const bool marked = !lines.empty() && lines.front().starts_with(Platform::Utf8ByteOrderMark);
  const Platform::TTextEncoding encoding =
      marked ? Platform::teUtf8 : THTMLScrollViewPrivate::Get(this)->GetTextEncoding();
  QStringList result;
  result.reserve(d->Lines.Count());
  for (const std::string& line : lines) result.push_back(QuireQt::FromPage(line, encoding));
  return result;
}

TVellum::TEncoding TVellum::GetEncoding() const {
  return THTMLScrollViewPrivate::Get(this)->GetTextEncoding() == Platform::teUtf8 ? Utf8 : Windows1252;
}

void TVellum::SetEncoding(TEncoding encoding) {
  const Platform::TTextEncoding value = encoding == Utf8 ? Platform::teUtf8 : Platform::teWindows1252;
  THTMLScrollViewPrivate& view = *THTMLScrollViewPrivate::Get(this);
  if (value == view.GetTextEncoding()) return;
  view.SetTextEncoding(value);
  Q_D(TVellum);
  if (d->LinesFromText)
    SetHTML(QStringList(d->TextLines));
  else
    ReloadPage();
}

void TVellum::setEncoding(TEncoding encoding) {
  Q_D(TVellum);
  d->Guarded([&] { SetEncoding(encoding); });
  d->EventError = nullptr;
}

void TVellumPrivate::HTMLChanged() {
  q_func()->ReloadPage();
}

void TVellum::ReloadPage() {
  Q_D(TVellum);
  d->BuiltTextColor = palette().color(QPalette::Text);
  // Read where the lines lie; an edit of the lines during the load (by a handler) leaves this
  // snapshot as it was.
  const Platform::TStringList::TSnapshot lines = d->Lines.Snapshot();
  LoadFromLines(*lines);
}

void TVellum::RefreshPage() {
  TPaneScrollerPrivate& scroller = *TPaneScrollerPrivate::Get(this);
  const int32_t oldH = scroller.HPos, oldV = scroller.VPos;
  if (THTMLGroup* root = PageRootOf(*this)) {
    root->BgColor = PageBackground(QuireQt::TColorOf(Color()));
    scroller.VPos = 0;
    scroller.HPos = 0;
    PageOf(*this).Measure();
  }
  FormatPage(false);
  if (scroller.HPos != oldH || scroller.VPos != oldV) scroller.NotifyScrolled();
  Viewport()->repaint();
}

void TVellum::Loaded() {
  ReloadPage();
}

void TVellumPrivate::CMFontChanged() {
  q_func()->ReloadPage();
}

void TVellumPrivate::CMColorChanged() {
  q_func()->RefreshPage();
}

void TVellum::SetColor(const QColor& color) {
  SetColorValue(color);
  d_func()->CMColorChanged();
}

void TVellum::ResetColor() {
  Q_D(TVellum);
  SetColorValue(QColor());
  d->Guarded([d] { d->CMColorChanged(); });
}

void TVellum::SetFont(const QFont& f) {
  Q_D(TVellum);
  d->EventError = nullptr;
  setFont(f);
  d->RaiseEventError();
}

void TVellumPrivate::RaiseEventError() {
  if (!EventError) return;
  std::exception_ptr error = std::exchange(EventError, nullptr);
  std::rethrow_exception(error);
}

template <class F>
void TVellumPrivate::Guarded(F&& work) {
  THTMLScrollViewPrivate& view = *THTMLScrollViewPrivate::Get(q_func());
  const uint64_t reported = view.FailureCount();
  try {
    work();
  } catch (...) {
    // A failed load has reported itself; anything else (a failed refresh) is reported here.
    if (view.FailureCount() == reported) view.ReportFailure(std::current_exception());
    EventError = std::current_exception();
  }
}

void TVellum::SetHTMLLines(const QStringList& lines) {
  Q_D(TVellum);
  // Before the first show the form may still be making the widgets the page names.
  if (!d->EverShown) d->LoadPending = true;
  d->Guarded([&] { SetHTML(lines); });
  d->EventError = nullptr;
}

void TVellum::SetColorProperty(const QColor& color) {
  Q_D(TVellum);
  d->Guarded([&] { SetColor(color); });
  d->EventError = nullptr;
}

void TVellum::SetFontProperty(const QFont& f) {
  setFont(f);
}

void TVellum::changeEvent(QEvent* event) {
  Q_D(TVellum);
  THTMLScrollView::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
      d->Guarded([d] { d->CMFontChanged(); });
      break;
    case QEvent::PaletteChange:
      // Unset colours follow the palette: the text colour is in the page's fonts, so a new one
      // builds the page again; a new base colour only refreshes it.
      if (PageRootOf(*this) && palette().color(QPalette::Text) != d->BuiltTextColor)
        d->Guarded([this] { ReloadPage(); });
      else if (!ColorIsSet())
        d->Guarded([d] { d->CMColorChanged(); });
      break;
    default:
      break;
  }
}

void TVellum::showEvent(QShowEvent* event) {
  Q_D(TVellum);
  THTMLScrollView::showEvent(event);
  if (d->EverShown) return;
  d->EverShown = true;
  if (d->LoadPending) {
    d->LoadPending = false;
    d->Guarded([this] { Loaded(); });
    d->EventError = nullptr;
  }
}

}  // namespace Quire
