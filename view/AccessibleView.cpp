/*
 * Answers Qt's accessibility queries for a page view by translating them into calls on the view's
 * own selection object, without a field to cache anything. Install hooks a factory into Qt, which
 * then builds an adapter for a view on demand. Text calls turn UTF-16 offsets into word and
 * character positions with PosAtUnits and back with UnitsOf, so the assistive tool and the mouse
 * work on one selection. Geometry calls go from page to client to screen coordinates, or the
 * reverse.
 */
#include "view/AccessibleView.h"

#include <QScrollBar>
#include <algorithm>

#include "layout/VCLControl.h"
#include "qt/QtControls.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"
#include "view/Selection.h"

namespace Quire {

namespace {

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<THTMLScrollView*>(object)) return new TAccessibleView(view);
  return nullptr;
}

}  // namespace

void TAccessibleView::Install() {
  // The static's initialiser runs once per process, so the factory is registered once however many
  // views are constructed.
  static const bool installed = (QAccessible::installFactory(Factory), true);
  (void)installed;
}

TAccessibleView::TAccessibleView(THTMLScrollView* view) : QAccessibleWidget(view, QAccessible::Document) {}

THTMLScrollView* TAccessibleView::View() const {
  return static_cast<THTMLScrollView*>(widget());
}

void* TAccessibleView::interface_cast(QAccessible::InterfaceType type) {
  // The text interface is a second base at its own address, and the caller gets a bare void*, so
  // the cast to that base must happen here.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TAccessibleView::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Name) {
    const QString name = QAccessibleWidget::text(kind);
    if (!name.isEmpty()) return name;
    // Without a name of its own the page is named by its first line, as a document by its title.
    TPageSelection& selection = Quire::SelectionOf(*View());
    const std::string_view all = selection.Words().Text();
    // Without a newline, find gives npos and min picks 320. That byte limit bounds the conversion
    // when the first line is huge; the limit of 80 then counts UTF-16 units.
    return selection.ToQString(all.substr(0, std::min(all.find('\n'), size_t(320)))).left(80).trimmed();
  }
  if (kind == QAccessible::Value) return QString();
  return QAccessibleWidget::text(kind);
}

QAccessible::State TAccessibleView::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

QList<QWidget*> TAccessibleView::Children() const {
  QList<QWidget*> list;
  THTMLScrollView* view = View();
  for (const TPageText::TControlAt& at : Quire::SelectionOf(*view).Words().Controls()) {
    if (!at.Element->Control) continue;
    QWidget* w = QuireQt::TQtComponents::WidgetOf(at.Element->Control);
    // Visibility is asked relative to the view, so a widget still counts while the window itself
    // is hidden. Listing a widget once keeps child and indexOfChild inverse to each other.
    if (w && !list.contains(w) && w->isVisibleTo(view)) list.push_back(w);
  }
  for (QScrollBar* bar : {view->VertBar(), view->HorzBar()})
    if (bar->isVisibleTo(view)) list.push_back(bar);
  return list;
}

int TAccessibleView::childCount() const {
  // The list is rebuilt on each call, so an index holds only until the page's controls or their
  // visibility change.
  return int(Children().size());
}

QAccessibleInterface* TAccessibleView::child(int index) const {
  const QList<QWidget*> list = Children();
  if (index < 0 || index >= list.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(list[index]);
}

int TAccessibleView::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
}

// Offsets are UTF-16 units of the page's text, as Qt's text interface counts them.
void TAccessibleView::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  TPageSelection& s = Quire::SelectionOf(*View());
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !s.HasSelection()) return;
  *startOffset = s.UnitsOf(s.SelectionStart());
  *endOffset = s.UnitsOf(s.SelectionEnd());
}

int TAccessibleView::selectionCount() const {
  return Quire::SelectionOf(*View()).HasSelection() ? 1 : 0;
}

void TAccessibleView::addSelection(int startOffset, int endOffset) {
  // There is at most one selection, so adding one replaces it.
  setSelection(0, startOffset, endOffset);
}

void TAccessibleView::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Quire::SelectionOf(*View()).Clear();
}

void TAccessibleView::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  TPageSelection& s = Quire::SelectionOf(*View());
  s.Select(s.PosAtUnits(startOffset), s.PosAtUnits(endOffset));
}

int TAccessibleView::cursorPosition() const {
  TPageSelection& s = Quire::SelectionOf(*View());
  return s.UnitsOf(s.Caret());
}

void TAccessibleView::setCursorPosition(int position) {
  TPageSelection& s = Quire::SelectionOf(*View());
  const TTextPos at = s.PosAtUnits(position);
  // An empty selection moves the caret and drops the selected range.
  s.Select(at, at);
}

QString TAccessibleView::text(int startOffset, int endOffset) const {
  TPageSelection& s = Quire::SelectionOf(*View());
  return s.ToQString(s.Words().Slice(s.PosAtUnits(startOffset), s.PosAtUnits(endOffset)));
}

int TAccessibleView::characterCount() const {
  return Quire::SelectionOf(*View()).UnitCount();
}

QRect TAccessibleView::characterRect(int offset) const {
  THTMLScrollView* view = View();
  TPageSelection& s = Quire::SelectionOf(*view);
  const TPageText& text = s.Text();
  // An empty page has no word whose box could be read below.
  if (text.WordCount() == 0) return QRect();
  const TTextPos pos = s.PosAtUnits(offset);
  const TTextBox& box = text.Box(pos.Word);
  const int32_t a = text.CharX(pos.Word, pos.Char), b = text.CharX(pos.Word, pos.Char + 1);
  // The edges are sorted because the next character's x may lie to the left, as in right-to-left
  // text.
  const int32_t x0 = std::min(a, b), x1 = std::max(a, b);
  // The vertical position counts steps, the horizontal one pixels. At position 3 with step 10 the
  // client's top is page row 30, so a box at 45 lands at client row 15.
  const int64_t pageTop = int64_t(view->GetVPos()) * std::max(view->GetVStep(), 1);
  const QPoint client(int(int64_t(box.Left) + x0 - view->GetHPos()), int(int64_t(box.Top) - pageTop));
  return QRect(view->Viewport()->mapToGlobal(client), QSize(std::max(1, x1 - x0), box.Height));
}

int TAccessibleView::offsetAtPoint(const QPoint& point) const {
  THTMLScrollView* view = View();
  const QPoint client = view->Viewport()->mapFromGlobal(point);
  if (!view->Viewport()->rect().contains(client)) return -1;
  TPageSelection& s = Quire::SelectionOf(*view);
  const TPageText& text = s.Text();
  const int64_t pageTop = int64_t(view->GetVPos()) * std::max(view->GetVStep(), 1);
  return s.UnitsOf(text.HitTest(int32_t(client.x() + view->GetHPos()), int32_t(client.y() + pageTop)));
}

void TAccessibleView::scrollToSubstring(int startIndex, int endIndex) {
  TPageSelection& s = Quire::SelectionOf(*View());
  // The end is scrolled to first, so that the start has the last word when both don't fit.
  s.ScrollIntoView(s.PosAtUnits(endIndex));
  s.ScrollIntoView(s.PosAtUnits(startIndex));
}

QString TAccessibleView::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return QString();
}

}  // namespace Quire
