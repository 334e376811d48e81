// Which widgets of the host form a page may take into its view, and the taking itself.
#pragma once

#include <QString>

class QWidget;

namespace Quire {

// Why `widget` may not be taken into the page of `view`, or an empty text when it may. A window,
// a widget managed by a layout, a splitter's pane, a stacked widget's page and the parts of a
// QMainWindow (status bar, menu bar, tool bars, dock widgets, central widget) stay where their
// owner put them. `supplied`: the widget came
// from the not-found event, where a widget without a parent is expected and is taken.
QString RefusalToTake(const QWidget& widget, bool supplied);

// Reparents `widget` into `viewport` (its object name kept) unless it is there already. Qt hides
// a reparented widget; the page shows it again when it places it.
void TakeIntoViewport(QWidget& widget, QWidget& viewport);

}  // namespace Quire
