#include "view/PageWidgets.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace Quire {

namespace {

bool LayoutHolds(const QLayout& layout, const QWidget& widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (!item) continue;
    if (item->widget() == &widget) return true;
    if (const QLayout* inner = item->layout(); inner && LayoutHolds(*inner, widget)) return true;
  }
  return false;
}

// The part of a main window that `widget` is, or null when it is none.
const char* MainWindowPart(const QMainWindow& window, const QWidget& widget) {
  if (&widget == window.centralWidget()) return "central widget";
  if (&widget == window.menuWidget() || qobject_cast<const QMenuBar*>(&widget)) return "menu bar";
  if (qobject_cast<const QStatusBar*>(&widget)) return "status bar";
  if (qobject_cast<const QToolBar*>(&widget)) return "tool bar";
  if (qobject_cast<const QDockWidget*>(&widget)) return "dock widget";
  return nullptr;
}

}  // namespace

QString RefusalToTake(const QWidget& widget, TWidgetSource source) {
  const QWidget* parent = widget.parentWidget();
  if (!parent) {
    // An orphan handed over by the not-found event is meant for the page; a dialog is not.
    const Qt::WindowType type = widget.windowType();
    if (source == TWidgetSource::Supplied && (type == Qt::Widget || type == Qt::Window)) return {};
    return QStringLiteral("it is a window");
  }
  if (widget.isWindow()) return QStringLiteral("it is a window");
  // A main window lays its parts out with a layout of its own: name the part, not the layout.
  if (auto* window = qobject_cast<const QMainWindow*>(parent))
    if (const char* part = MainWindowPart(*window, widget))
      return QStringLiteral("it is the %1 of a main window").arg(QLatin1String(part));
  // A splitter and a stacked widget place their children as a layout would.
  if (qobject_cast<const QSplitter*>(parent)) return QStringLiteral("it is a pane of a splitter");
  if (qobject_cast<const QStackedWidget*>(parent)) return QStringLiteral("it is a page of a stacked widget");
  if (const QLayout* layout = parent->layout(); layout && LayoutHolds(*layout, widget))
    return QStringLiteral("a layout of its parent manages it");
  return {};
}

void TakeIntoViewport(QWidget& widget, QWidget& viewport) {
  if (widget.parentWidget() == &viewport) return;
  widget.setParent(&viewport);
}

}  // namespace Quire
