// The reading side of a page view: the page's text in reading order, a selection made with the
// mouse or from code, copying it to the clipboard as plain text and mark-up, and finding text.
// The selection is held as places in the text (word and character), so it outlives a new layout;
// a new page drops it.
#pragma once

#include <QPoint>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Unicode.h"
#include "text/PageText.h"
#include "view/Utf16Offsets.h"

class QKeyEvent;
class QMouseEvent;
class QTimer;

namespace QuireQt {
struct TTextHighlight;
}

namespace Quire {

class THTMLScrollView;

class TSelectionMime;

class TPageSelection {
 public:
  explicit TPageSelection(THTMLScrollView& view);
  ~TPageSelection();
  TPageSelection(const TPageSelection&) = delete;
  TPageSelection& operator=(const TPageSelection&) = delete;

  // The page is about to be freed (a new load): the text and the selection go with it.
  void PageChanged();
  // The page was laid out again: the words' boxes are read anew when next needed.
  void LayoutChanged() { GeometryStale = true; }
  // The text of the current page (an empty one without a page), with its boxes up to date.
  const TPageText& Text();
  // The same without bringing the boxes up to date.
  const TPageText& Words();

  // Places as offsets in UTF-16 units, as Qt's text interfaces count them; an offset inside a
  // surrogate pair is the place before its character.
  int32_t UnitsOf(TTextPos pos);
  TTextPos PosAtUnits(int32_t units);
  int32_t UnitCount() { return UnitsOf(Words().End()); }

  bool HasSelection() const { return Anchor != Focus; }
  TTextPos SelectionStart() const { return std::min(Anchor, Focus); }
  TTextPos SelectionEnd() const { return std::max(Anchor, Focus); }
  TTextPos Caret() const { return Focus; }
  void Select(TTextPos anchor, TTextPos focus);
  void SelectAll();
  void Clear() { Select(Focus, Focus); }

  QString SelectedText();
  QString SelectedHtml();
  QString HtmlOf(TTextPos a, TTextPos b);
  QString PlainText();
  // Page bytes as the characters they stand for.
  QString ToQString(std::string_view bytes);
  // The selection to the clipboard (plain text and mark-up); nothing when nothing is selected.
  void Copy();
  // Selects the next match from the selection (its end forwards, its start backwards) and
  // scrolls it into view; false, the selection unchanged, when there is none up to the page's end.
  bool Find(const QString& text, QTextDocument::FindFlags flags);
  // Scrolls so that the word at `pos` shows in the client area.
  void ScrollIntoView(TTextPos pos);

  // Mouse handling while selecting is on; the view passes every event on afterwards.
  void Press(const QMouseEvent& event);
  void Move(const QMouseEvent& event);
  void Release(const QMouseEvent& event);
  void DoubleClick(const QMouseEvent& event);
  bool Dragging() const { return Drag; }
  // Shift with an arrow, Home or End (the platform's selection keys) moves the selection's
  // moving end by a character, a line, to the line's or the page's start or end; false for
  // another key.
  bool ExtendByKey(const QKeyEvent& event);
  static bool IsExtendKey(const QKeyEvent& event);

  // The selected words that may show in page rows top .. bottom, for the canvas to paint.
  void Highlight(QuireQt::TTextHighlight& highlight, int64_t top, int64_t bottom);

 private:
  friend class TSelectionMime;
  void MimeGone(const TSelectionMime* mime);
  const TUtf16Offsets& Utf16();
  // The grapheme cluster boundary at `pos`, or the one before or after the cluster `pos` lies
  // inside: a caret or a selection's end never splits a cluster.
  enum class TClusterSide : bool { Before, After };
  TTextPos ClusterEdge(TTextPos pos, TClusterSide side);
  TTextPos PosAtClient(QPoint client);
  void DragTo(QPoint client);
  void AutoScrollStep();
  void Changed(TTextPos oldAnchor, TTextPos oldFocus);
  // The first and the last word of the line that word `w` stands on.
  int32_t LineStart(int32_t w);
  int32_t LineEnd(int32_t w);

  THTMLScrollView& View;
  std::unique_ptr<TPageText> PageText;
  std::unique_ptr<TUtf16Offsets> Units;  // made when first asked for, with PageText
  Platform::TTextBoundaries Clusters{Platform::TTextUnit::Grapheme};
  bool GeometryStale = true;
  TTextPos Anchor, Focus;
  bool Placed = false;  // a click or a selection has set the caret on this page
  bool Drag = false;
  QPoint Pointer;      // the last drag position, client coordinates
  QTimer* AutoScroll;  // owned by the view
  // Going up or down line by line keeps the column where it started.
  int64_t GoalX = 0;
  TTextPos GoalFocus{-1, -1};
  // What the clipboard holds of this page, while its mark-up is still to be made; the clipboard
  // owns it.
  const TSelectionMime* PendingMime = nullptr;
};

}  // namespace Quire
