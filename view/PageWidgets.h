// Which widgets of the host form a page may take into its view, and the taking itself.
#pragma once

#include <QString>

class QWidget;

namespace Quire {

// Why `widget` may not be taken into the page of `view`, or an empty text when it may. A window,
// a widget managed by a layout, a splitter's pane, a stacked widget's page and the parts of a
// QMainWindow (status bar, menu bar, tool bars, dock widgets, central widget) stay where their
// owner put them. A widget supplied by the not-found event may come without a parent, and is
// taken then; one found among the window's objects may not.
enum class TWidgetSource : bool { Found, Supplied };
QString RefusalToTake(const QWidget& widget, TWidgetSource source);

// Reparents `widget` into `viewport` (its object name kept) unless it is there already. Qt hides
// a reparented widget; the page shows it again when it places it.
void TakeIntoViewport(QWidget& widget, QWidget& viewport);

}  // namespace Quire
