// The page view's own state: the page, the widgets it took, the selection and the last error.
// Inside the library and its tests, never installed.
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "builder/Page.h"
#include "layout/Group.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "platform/Export.h"
#include "platform/TextMeasure.h"
#include "view/HTMLScrollView.h"
#include "view/PageWidgets.h"
#include "view/Selection.h"

class QPainter;

namespace QuireQt {
class TQtComponents;
}

namespace Quire {

class THTMLScrollViewPrivate {
  Q_DECLARE_PUBLIC(THTMLScrollView)

 public:
  explicit THTMLScrollViewPrivate(THTMLScrollView* q);
  ~THTMLScrollViewPrivate();

  static THTMLScrollViewPrivate* Get(THTMLScrollView* view) { return view->d_func(); }
  static const THTMLScrollViewPrivate* Get(const THTMLScrollView* view) { return view->d_func(); }

  // Face name and size in points of the view's font, the page's default font.
  std::string GetFontName() const;
  int32_t GetFontSize() const;
  // Text the page does not colour takes the palette's text colour, as the unset Color takes
  // its base colour.
  Platform::TColor GetFontColor() const;
  // What the bytes of a page stand for; a page whose first line starts with the UTF-8 byte order
  // mark is UTF-8 whatever this says. PageEncoding is the encoding the page was loaded in.
  Platform::TTextEncoding GetTextEncoding() const { return TextEncoding; }
  void SetTextEncoding(Platform::TTextEncoding encoding) { TextEncoding = encoding; }
  Platform::TTextEncoding PageEncoding() const { return LoadedEncoding; }
  TPageSelection& Selection() { return *SelectionState; }

  // Keeps a failed load's (or refresh's) error for LastError() and emits loadFailed.
  void ReportFailure(const std::exception_ptr& error);
  // How many failures were reported so far: tells a caller whether its error was reported.
  uint64_t FailureCount() const { return Failures; }

  // The scroller's handlers the view replaces.
  void WMEraseBkgnd(QPainter& painter, const QRect& clip);
  void WMSize() { q_func()->FormatPage(true); }
  void ViewportLayoutRequest();

  // What the builder asks of the view while it builds a page; kept out of the widget's interface.
  class TBuildHost;
  // Until it goes, changes of the page's widgets are the page's own doing.
  class TPlacing;

  Platform::TComponent* FindComponent(const std::string& name);
  bool HasComponentNotFound() const;
  void ComponentNotFound(const std::string& componentName, const std::string& writtenName,
                         Platform::TControl*& component);
  // Measures and lays the page out again at the next turn of the event loop (once, however
  // many widgets changed), keeping the scroll position.
  void ScheduleReflow();
  bool FollowSizeHints();
  void Reflow();
  // Scrolls by the least amount that shows the page widget holding `focused`.
  void FocusChanged(QWidget* focused);
  bool IsPageWidget(const QObject* object) const;
  void RehideAppHidden();
  void OrderTabsAsThePage();
  QSize BarsSize() const;
  // `release` frees the caller's text once nothing needs it any more.
  template <class F>
  void LoadPage(const TPageSource& page, F&& release);
  template <class F>
  void BuildPage(const TPageSource& page, F&& release);
  void HideDroppedWidgets(const std::vector<QPointer<QWidget>>& previous);
  void GiveBackTakenWidgets();
  void ShowErrorOverlay();
  // Takes a found or supplied widget into the viewport when it may be taken (a warning when not).
  bool TakeForPage(QWidget& widget, const std::string& name, TWidgetSource source);
  void PaintBand(QPainter& painter, QPoint at, QSize logical, qreal dpr);
  void PaintArea(QPainter& painter, QPoint origin, QSize logical, QPoint client);
  // True when the page covers the client area of `logical` size at `client`.
  bool PageCovers(QPoint client, QSize logical) const;
  void FillBeyondPage(QPainter& painter, QPoint origin, QSize logical, QPoint client, const QColor& color);

  THTMLScrollView* const q_ptr;
  TPage Page;
  // What the pages measure with instead of the screen's metrics (SetPageMeasurer); not owned.
  Platform::TTextMeasurer* Measurer = nullptr;
  bool Painting = false;
  bool PageScrolls = true;
  bool AutoFit = false;
  TComponentNotFoundEvent OnComponentNotFound;
  Platform::TTextEncoding TextEncoding = Platform::teWindows1252;
  Platform::TTextEncoding LoadedEncoding = Platform::teWindows1252;
  std::unique_ptr<TBuildHost> BuildHost;
  // Freed after the page (see the destructor): the elements refer to these adapters.
  std::unique_ptr<QuireQt::TQtComponents> Components;
  QStringList ResourceFolders;  // given to each page's adapters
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

// The page's root group, or null without a page.
inline THTMLGroup* PageRootOf(const THTMLScrollView& view) {
  return THTMLScrollViewPrivate::Get(&view)->Page.Root();
}

// Makes the view's pages, the one it shows included, measure with `measurer` (null: the screen's
// metrics). Not owned: it must outlive the view or be replaced first. Exported for the design
// tests, which reach views made inside the designer plugin.
VELLUM_EXPORT void SetPageMeasurer(THTMLScrollView& view, Platform::TTextMeasurer* measurer);

inline TPage& PageOf(THTMLScrollView& view) {
  return THTMLScrollViewPrivate::Get(&view)->Page;
}

inline TPageSelection& SelectionOf(THTMLScrollView& view) {
  return THTMLScrollViewPrivate::Get(&view)->Selection();
}

inline Platform::TTextEncoding PageEncodingOf(const THTMLScrollView& view) {
  return THTMLScrollViewPrivate::Get(&view)->PageEncoding();
}

}  // namespace Quire
