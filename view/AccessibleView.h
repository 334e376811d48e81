// What a screen reader sees of a page view: a document whose text is the page's text in reading
// order (Qt's text interface, offsets in UTF-16 units of that text), with the selection and the
// caret, and the page's embedded widgets as its children in the order the page names them.
#pragma once

#include <QAccessibleWidget>

namespace Quire {

class THTMLScrollView;

class TAccessibleView final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TAccessibleView(THTMLScrollView* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text kind) const override;
  QAccessible::State state() const override;
  // The embedded widgets in page order, then the scroll bars.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // Makes Qt ask this class for every page view. Idempotent.
  static void Install();

 private:
  THTMLScrollView* View() const;
  QList<QWidget*> Children() const;
};

}  // namespace Quire
