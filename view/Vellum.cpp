#include "view/Vellum.h"

#include <QEvent>
#include <exception>
#include <utility>
#include <vector>

#include "builder/PagePipeline.h"
#include "layout/Group.h"
#include "qt/QtText.h"

namespace Quire {

TVellum::TVellum(QWidget* parent) : THTMLScrollView(parent) {
  Lines.OnChange = [this](Platform::TStringList&) {
    LinesFromText = false;
    HTMLChanged();
  };
  // Tab and a click give the page the keyboard, so a page of text scrolls by keys.
  SetTabStop(true);
}

TVellum::~TVellum() {
  Lines.OnChange = nullptr;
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
void TVellum::ReplaceLines(std::vector<std::string> lines) {
  TUpdateBlock batch(Lines);
  Lines.SetStrings(std::move(lines));
}

void TVellum::SetHTML(const Platform::TStringList& value) {
  LinesFromText = false;
  // The lines are shared with `value` until either changes.
  TUpdateBlock batch(Lines);
  Lines.Assign(value);
}

void TVellum::SetHTML(const QStringList& value) {
  // Lines that start with the byte order mark are UTF-8 whatever the setting: so are their bytes.
  const bool marked = !value.isEmpty() && value.front().startsWith(QChar(0xFEFF));
  const Platform::TTextEncoding encoding = marked ? Platform::teUtf8 : GetTextEncoding();
  std::vector<std::string> copy;
  copy.reserve(size_t(value.size()));
  for (const QString& line : value) copy.push_back(QuireQt::ToPage(line, encoding));
  TextLines = value;
  // After the change notification, which marks lines as given as bytes; also when the load fails.
  struct TMarkFromText {
    bool& Flag;
    ~TMarkFromText() { Flag = true; }
  } mark{LinesFromText};
  ReplaceLines(std::move(copy));
}

QStringList TVellum::GetHTMLLines() const {
  // Lines given as text read back as they were given: a character the encoding cannot hold is
  // lost only in the page's bytes, not in the form that is saved.
  if (LinesFromText) return TextLines;
  const std::vector<std::string>& lines = Lines.Strings();
  const bool marked = !lines.empty() && lines.front().starts_with(Platform::Utf8ByteOrderMark);
  const Platform::TTextEncoding encoding = marked ? Platform::teUtf8 : GetTextEncoding();
  QStringList result;
  result.reserve(Lines.Count());
  for (const std::string& line : lines) result.push_back(QuireQt::FromPage(line, encoding));
  return result;
}

TVellum::TEncoding TVellum::GetEncoding() const {
  return GetTextEncoding() == Platform::teUtf8 ? Utf8 : Windows1252;
}

void TVellum::SetEncoding(TEncoding encoding) {
  const Platform::TTextEncoding value = encoding == Utf8 ? Platform::teUtf8 : Platform::teWindows1252;
  if (value == GetTextEncoding()) return;
  SetTextEncoding(value);
  if (LinesFromText)
    SetHTML(QStringList(TextLines));
  else
    ReloadPage();
}

void TVellum::setEncoding(TEncoding encoding) {
  Guarded([&] { SetEncoding(encoding); });
  EventError = nullptr;
}

void TVellum::HTMLChanged() {
  ReloadPage();
}

void TVellum::ReloadPage() {
  BuiltTextColor = palette().color(QPalette::Text);
  // Read where the lines lie; an edit of the lines during the load (by a handler) leaves this
  // snapshot as it was.
  const Platform::TStringList::TSnapshot lines = Lines.Snapshot();
  LoadFromLines(*lines);
}

void TVellum::RefreshPage() {
  const int32_t oldH = HPos, oldV = VPos;
  if (Root) {
    Root->BgColor = PageBackground(QuireQt::TColorOf(Color()));
    VPos = 0;
    HPos = 0;
    Root->CalcExtremes(true);
  }
  FormatPage(false);
  if (HPos != oldH || VPos != oldV) NotifyScrolled();
  Viewport()->repaint();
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
  const uint64_t reported = FailureCount();
  try {
    work();
  } catch (...) {
    // A failed load has reported itself; anything else (a failed refresh) is reported here.
    if (FailureCount() == reported) ReportFailure(std::current_exception());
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
      // Unset colours follow the palette: the text colour is in the page's fonts, so a new one
      // builds the page again; a new base colour only refreshes it.
      if (GetPageRoot() && palette().color(QPalette::Text) != BuiltTextColor)
        Guarded([this] { ReloadPage(); });
      else if (!ColorIsSet())
        Guarded([this] { CMColorChanged(); });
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
