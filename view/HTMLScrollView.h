// The control that holds one page: loads mark-up from a stream, builds the element tree under
// a root group it owns, lays it out for the client size and paints the visible part.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Export.h"
#include "view/PaneScroller.h"

class QMenu;
class QPagedPaintDevice;

namespace Quire {

class THTMLScrollView;
class THTMLScrollViewPrivate;

// An element of the page as an application sees it: what it is, its box in client coordinates
// (where it shows now, scrolled as the view is), a word's text and an embedded control's widget
// (null for a control the page found no widget for).
struct TPageElement {
  enum TKind { None, Word, Rule, Control, Table, Group };
  TKind Kind = None;
  QRect Rect;
  QString Text;
  QWidget* Widget = nullptr;
};

// Raised for a COMPONENT whose control cannot be found; the handler may store one in Component.
using TComponentNotFoundEvent =
    std::function<void(THTMLScrollView* Sender, const std::string& ComponentName, QWidget*& Component)>;

class VELLUM_EXPORT THTMLScrollView : public TPaneScroller {
  Q_OBJECT
  // The folders whose regular files a page may make Qt read (pictures, style sheets); none by
  // default. Only Qt's resources and data: images within a budget pass otherwise. Read at each
  // load.
  Q_PROPERTY(QStringList ResourceFolders READ GetResourceFolders WRITE SetResourceFolders)

 public:
  explicit THTMLScrollView(QWidget* parent = nullptr);
  ~THTMLScrollView() override;

  // Replaces the page by the one written in `stream` (from its position to its end). A tag
  // handler's error leaves with its message after the stream is freed; the view then keeps the
  // tree built so far, neither measured nor laid out.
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
  QString LastError() const;
  QString LastErrorDetail() const;

  // Selecting text with the mouse: press and drag, a double click for a word, Ctrl+A, Ctrl+C.
  // Off (the default) the mouse does what it always did; on or off, every mouse event still
  // reaches the application. The operations below work either way.
  bool GetTextSelection() const;
  void SetTextSelection(bool value);
  QString selectedText();
  bool hasSelectedText() const;
  // The whole page's text: a space between words, a line end after a line or a block, a tab
  // between table cells.
  QString toPlainText();
  // Selects the next match (across words) and scrolls it into view; false at the page's end.
  bool find(const QString& text, QTextDocument::FindFlags flags = {});
  // The innermost element under the client point `point`; Kind None where the page has none.
  TPageElement ElementAt(QPoint point) const;
  // The page's embedded controls in page order: where the page puts each widget.
  std::vector<TPageElement> PageControls() const;
  // What a right click shows while TextSelection is on: Copy (disabled without a selection) and
  // Select All, for the caller to add to, show and delete; null while it is off.
  QMenu* createStandardContextMenu();
  // The page's natural size (its widest line, its height) with the bars, held to the bounds a
  // scroll area keeps (36 x 24 lines of the font); without a page a fixed default.
  QSize sizeHint() const override;
  // Room for the two bars.
  QSize minimumSizeHint() const override;
  // Prints the page on `device`: laid out to its page width at its resolution, cut into pages
  // only between lines (a table between rows), embedded widgets drawn as they look. Returns the
  // number of pages printed; 0 when nothing was, as without a page, and when printing failed
  // (memory ran out, the device refused a page): the device then holds no whole print.
  int print(QPagedPaintDevice* device);

  // In a form editor the editor owns the widgets dropped on the view and saves them as the view's
  // children: the page places them where they are instead of taking them into the viewport, and
  // keeps the bars above them.
  void SetDesigning(bool value);
  bool GetDesigning() const;
  // Shows a failed load's message and detail where the page would be, until the next good load
  // (a form editor turns it on: the author sees why the page is missing; applications have
  // loadFailed and LastError instead).
  void SetShowLoadErrors(bool value);
  bool GetShowLoadErrors() const;

  // What the page's BODY said: whether the scroll ranges follow the page, whether it is laid
  // out at its narrowest. Kept by the view from page to page.
  bool GetPageScrolls() const;
  bool GetAutoFit() const;
  const TComponentNotFoundEvent& GetOnComponentNotFound() const;
  void SetOnComponentNotFound(TComponentNotFoundEvent handler);

  QStringList GetResourceFolders() const;
  void SetResourceFolders(const QStringList& folders);

 public slots:
  // The selection to the clipboard, as plain text and as mark-up of the page's tags.
  void copy();
  void selectAll();
  // No text selected: a caret where the selection ended.
  void clearSelection();
  // Scrolls by the least amount that shows `widget` (a widget of the page or a part of one), as
  // moving the focus into it does.
  void ensureWidgetVisible(QWidget* widget);
  // The name uic writes for the ResourceFolders property of a form.
  void setResourceFolders(const QStringList& folders) { SetResourceFolders(folders); }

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
  void Paint(QPainter& painter, const QRect& clip) override;
  // The page's widgets: a resize, a show or hide by the application, a new size hint.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Q_DECLARE_PRIVATE(THTMLScrollView)
  std::unique_ptr<THTMLScrollViewPrivate> d_ptr;
};

}  // namespace Quire
