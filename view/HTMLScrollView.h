// The control that holds one page: loads mark-up from a stream, builds the element tree under
// a root group it owns, lays it out for the client size and paints the visible part.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Group.h"
#include "platform/Classes.h"
#include "platform/Controls.h"
#include "view/PaneScroller.h"

class QPagedPaintDevice;

namespace QuireQt {
class TQtComponents;
}

namespace Quire {

class THTMLScrollView;
class TPageSelection;

// Raised for a COMPONENT whose control cannot be found; the handler may store one in Component.
using TComponentNotFoundEvent =
    std::function<void(THTMLScrollView* Sender, const std::string& ComponentName, QWidget*& Component)>;

class THTMLScrollView : public TPaneScroller {
  Q_OBJECT

 public:
  explicit THTMLScrollView(QWidget* parent = nullptr);
  ~THTMLScrollView() override;

  // Replaces the page by the one written in `stream` (from its position to its end). A tag
  // handler's error leaves with its message after the stream is freed; Root then keeps the tree
  // built so far, neither measured nor laid out.
  void LoadFromStream(std::unique_ptr<Platform::TMemoryStream> stream);
  // The same for a page given as its lines, read where they lie: the caller keeps them unchanged
  // until the call returns.
  void LoadFromLines(const std::vector<std::string>& lines);
  // Lays the page out for the client size and sets the scroll ranges. Never raises.
  void FormatPage(bool keepPosition);
  // Frees the page, then the adapters its elements refer to.
  void Reset();

  // The last failed load (or refresh): its message ("Parser Exception [TAG]") and its detail
  // (where in the mark-up, which widget, property and value, the nested causes), one per line.
  // Both are cleared by the next successful load.
  QString LastError() const { return LastErrorText; }
  QString LastErrorDetail() const { return LastErrorDetailText; }

  THTMLGroup* GetPageRoot() const { return Root.get(); }

  // Selecting text with the mouse: press and drag, a double click for a word, Ctrl+A, Ctrl+C.
  // Off (the default) the mouse does what it always did; on or off, every mouse event still
  // reaches the application. The operations below work either way.
  bool GetTextSelection() const { return TextSelection; }
  void SetTextSelection(bool value);
  TPageSelection& Selection() { return *SelectionState; }
  QString selectedText();
  bool hasSelectedText() const;
  // The whole page's text: a space between words, a line end after a line or a block, a tab
  // between table cells.
  QString toPlainText();
  // Selects the next match (across words) and scrolls it into view; false at the page's end.
  bool find(const QString& text, QTextDocument::FindFlags flags = {});
  // The page's natural size (its widest line, its height) with the bars, held to the bounds a
  // scroll area keeps (36 x 24 lines of the font); without a page a fixed default.
  QSize sizeHint() const override;
  // Room for the two bars.
  QSize minimumSizeHint() const override;
  // Prints the page on `device`: laid out to its page width at its resolution, cut into pages
  // only between lines (a table between rows), embedded widgets drawn as they look. Returns the
  // number of pages printed (0: nothing, as without a page).
  int print(QPagedPaintDevice* device);
  // What the bytes of a page stand for; a page whose first line starts with the UTF-8 byte order
  // mark is UTF-8 whatever this says. PageEncoding is the encoding the page was loaded in.
  Platform::TTextEncoding GetTextEncoding() const { return TextEncoding; }
  void SetTextEncoding(Platform::TTextEncoding encoding) { TextEncoding = encoding; }
  Platform::TTextEncoding PageEncoding() const { return LoadedEncoding; }

  // In a form editor the editor owns the widgets dropped on the view and saves them as the view's
  // children: the page places them where they are instead of taking them into the viewport, and
  // keeps the bars above them.
  void SetDesigning(bool value) { Designing = value; }
  bool GetDesigning() const { return Designing; }
  // Shows a failed load's message and detail where the page would be, until the next good load
  // (a form editor turns it on: the author sees why the page is missing; applications have
  // loadFailed and LastError instead).
  void SetShowLoadErrors(bool value);
  bool GetShowLoadErrors() const { return ShowLoadErrors; }

  // Face name and size in points of the view's font, the page's default font.
  std::string GetFontName() const;
  int32_t GetFontSize() const;
  // Text the page does not colour takes the palette's text colour, as the unset Color takes
  // its base colour.
  Platform::TColor GetFontColor() const;

  bool GetPageScrolls() const { return PageScrolls; }
  bool GetAutoFit() const { return AutoFit; }
  const TComponentNotFoundEvent& GetOnComponentNotFound() const { return OnComponentNotFound; }
  void SetOnComponentNotFound(TComponentNotFoundEvent handler) { OnComponentNotFound = std::move(handler); }

 protected:
  std::unique_ptr<THTMLGroup> Root;
  bool Painting = false;
  bool PageScrolls = true;
  bool AutoFit = false;
  TComponentNotFoundEvent OnComponentNotFound;

 public:
 public slots:
  // The selection to the clipboard, as plain text and as mark-up of the page's tags.
  void copy();
  void selectAll();

 signals:
  void selectionChanged();
  // Beside OnComponentNotFound, for Qt connections (direct ones: *component is an out value).
  void componentNotFound(const QString& componentName, QWidget** component);
  // A page was loaded (built, measured and laid out).
  void loaded();
  // A load failed; emitted before a C++ caller gets the exception.
  void loadFailed(const QString& message, const QString& detail);
  // The page's size changed after a layout (its width and height in pixels).
  void pageSizeChanged(QSize size);

 protected:
  // Keeps a failed load's (or refresh's) error for LastError() and emits loadFailed.
  void ReportFailure(const std::exception_ptr& error);
  // How many failures were reported so far: tells a caller whether its error was reported.
  uint64_t FailureCount() const { return Failures; }
  void Paint(QPainter& painter, const QRect& clip) override;
  // The page's widgets: a resize, a show or hide by the application, a new size hint.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ViewportLayoutRequest() override;
  void WMEraseBkgnd(QPainter& painter, const QRect& clip) override;
  void WMSize() override { FormatPage(true); }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  // The platform's own handling: the application sees the events (filters, parents).
  void MouseDown(QMouseEvent* event) { TPaneScroller::mousePressEvent(event); }
  void MouseMove(QMouseEvent* event) { TPaneScroller::mouseMoveEvent(event); }

 private:
  // What the builder asks of the view while it builds a page; kept out of the widget's interface.
  class TBuildHost;
  Platform::TComponent* FindComponent(const std::string& name);
  bool HasComponentNotFound() const;
  void ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                         Platform::TControl*& component);

  // Until it goes, changes of the page's widgets are the page's own doing.
  class TPlacing;
  // Measures and lays the page out again at the next turn of the event loop (once, however
  // many widgets changed), keeping the scroll position.
  void ScheduleReflow();
  bool FollowSizeHints();
  void Reflow();
  // Scrolls by the least amount that shows the page widget holding `focused`.
  void FocusChanged(QWidget* focused);
  bool IsPageWidget(const QObject* object) const;
  void RehideAppHidden();
  QSize BarsSize() const;
  // A page's mark-up: its lines, or one text when there are none.
  struct TPageText {
    const std::vector<std::string>* Lines;
    std::string_view Text;
  };
  // `release` frees the caller's text once nothing needs it any more.
  template <class F>
  void LoadPage(const TPageText& page, F&& release);
  template <class F>
  void BuildPage(const TPageText& page, F&& release);
  void HideDroppedWidgets(const std::vector<QPointer<QWidget>>& previous);
  void GiveBackTakenWidgets();
  // Takes a found or supplied widget into the viewport when it may be taken (a warning when not).
  bool TakeForPage(QWidget& widget, const std::string& name, bool supplied);
  void PaintBand(QPainter& painter, QPoint at, QSize logical, qreal dpr);
  void PaintArea(QPainter& painter, QPoint origin, QSize logical, QPoint client);
  // True when the page covers the client area of `logical` size at `client`.
  bool PageCovers(QPoint client, QSize logical) const;
  void FillBeyondPage(QPainter& painter, QPoint origin, QSize logical, QPoint client, const QColor& color);

  Platform::TTextEncoding TextEncoding = Platform::teWindows1252;
  Platform::TTextEncoding LoadedEncoding = Platform::teWindows1252;
  std::unique_ptr<TBuildHost> BuildHost;
  // Freed after Root (see the destructor): the elements refer to these adapters.
  std::unique_ptr<QuireQt::TQtComponents> Components;
  // The widgets the current page took, in the order it named them.
  std::vector<QPointer<QWidget>> PageWidgets;
  bool Designing = false;
  bool ShowLoadErrors = false;
  bool TextSelection = false;
  std::unique_ptr<TPageSelection> SelectionState;
  QString LastErrorText;
  QString LastErrorDetailText;
  uint64_t Failures = 0;
  QSize LastPageSize{-1, -1};
  int Placing = 0;
  bool ReflowPending = false;
};

}  // namespace Quire
