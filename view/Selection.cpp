/*
 * Turns mouse presses, drags, caret keys and searches into a selection held as two text positions,
 * Anchor and Focus, and carries it to the screen, the clipboard and accessibility clients. New
 * positions go through Select, which holds them to the text, widens them to whole clusters and
 * lets Changed repaint and signal. The page's words are built on first need by Words and their
 * boxes brought up to date by Text, so code that reads boxes must come through Text. PageChanged
 * drops these caches and has to run while the old page still exists, because a pending clipboard
 * copy may yet read its mark-up from it.
 */
#include "view/Selection.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "layout/Label.h"
#include "platform/Arithmetic.h"
#include "qt/QtCanvas.h"
#include "qt/QtText.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

namespace Quire {

using Platform::ClampToInt32;

// The clipboard's copy of a selection. The plain text is made at once; the mark-up, which costs
// as much again as reading the page's text, only when someone asks for it (a paste), or when the
// page it comes from is about to go.
class TSelectionMime final : public QMimeData {
 public:
  // The two positions are fixed at the moment of copying, so selecting something else afterwards
  // does not alter what a paste delivers.
  TSelectionMime(TPageSelection& owner, TTextPos a, TTextPos b) : Owner(&owner), A(a), B(b) {}
  // HTML is announced from the start although it is stored only on demand; otherwise a program
  // looking for it would never ask.
  QStringList formats() const override { return {QStringLiteral("text/plain"), QStringLiteral("text/html")}; }
  bool hasFormat(const QString& type) const override { return formats().contains(type); }
  // Makes the mark-up while the page is still there; the clipboard then holds plain data.
  void Materialize() const {
    // A null Owner means the mark-up is already made or the selection has let go, so a second call
    // does nothing.
    if (!Owner) return;
    // Owner is cleared before the work starts: a nested call then finds nothing to do, and the
    // destructor will not report to the selection again.
    TPageSelection* owner = std::exchange(Owner, nullptr);
    // retrieveData is const, yet the result has to be stored. The cast is well defined because
    // Copy creates the object non-const.
    const_cast<TSelectionMime*>(this)->setHtml(owner->HtmlOf(A, B));
    owner->MimeGone(this);
  }
  // Cuts the link without making the mark-up; a later request for HTML then finds none stored.
  // Only for an object whose content is about to be replaced.
  void Detach() const {
    if (Owner) std::exchange(Owner, nullptr)->MimeGone(this);
  }
  // The clipboard decides when this object dies, so the selection is told, or its PendingMime
  // would dangle.
  ~TSelectionMime() override {
    if (Owner) Owner->MimeGone(this);
  }

 protected:
  // The mark-up is stored first and the base class then finds it like any other data. A request
  // for plain text passes straight through and costs no HTML.
  QVariant retrieveData(const QString& type, QMetaType metaType) const override {
    if (type == QLatin1String("text/html")) Materialize();
    return QMimeData::retrieveData(type, metaType);
  }

 private:
  // Mutable because the const request path, retrieveData to Materialize, has to clear it.
  mutable TPageSelection* Owner;
  TTextPos A, B;
};

namespace {

constexpr int AutoScrollMs = 40;

// The page pixel shown at the top of the client area: position 12 with a step of 10 gives 120. The
// product is taken in 64 bits so that it cannot overflow, and a step of 0 counts as 1.
int64_t PageTop(const THTMLScrollView& view) {
  return int64_t(view.GetVPos()) * std::max(view.GetVStep(), 1);
}

// Mouse events reach the view in its own coordinates; the client area starts where the viewport
// stands (after a vertical bar on the left).
QPoint ClientPoint(const THTMLScrollView& view, const QMouseEvent& event) {
  // The result may be negative or lie beyond the client area; DragTo depends on that to notice
  // that the pointer has left.
  return event.position().toPoint() - view.Viewport()->pos();
}

}  // namespace

// The timer is a child of the view, which owns it. It is only set up here; DragTo starts it.
TPageSelection::TPageSelection(THTMLScrollView& view) : View(view), AutoScroll(new QTimer(&view)) {
  AutoScroll->setInterval(AutoScrollMs);
  QObject::connect(AutoScroll, &QTimer::timeout, &view, [this] { AutoScrollStep(); });
}

TPageSelection::~TPageSelection() {
  // Done in the destructor's body, while the members that HtmlOf reads still exist.
  if (PendingMime) PendingMime->Materialize();
}

// Only the object on record clears the link, so a call from an earlier copy leaves a newer one
// alone.
void TPageSelection::MimeGone(const TSelectionMime* mime) {
  if (PendingMime == mime) PendingMime = nullptr;
}

// The font name and size are read when the mark-up is made, which for a deferred copy is the time
// of the paste and not of the copy.
QString TPageSelection::HtmlOf(TTextPos a, TTextPos b) {
  const std::string face = THTMLScrollViewPrivate::Get(&View)->GetFontName();
  return ToQString(Words().Html(a, b, face, THTMLScrollViewPrivate::Get(&View)->GetFontSize()));
}

void TPageSelection::PageChanged() {
  // Must come before PageText is reset, since the mark-up is cut from the old page's words.
  if (PendingMime) PendingMime->Materialize();
  // Read before the ends are cleared below; afterwards there would be no telling whether listeners
  // need the signal.
  const bool had = HasSelection();
  PageText.reset();
  Units.reset();
  GeometryStale = true;
  Anchor = Focus = {};
  Placed = Drag = false;
  AutoScroll->stop();
  if (had) emit View.selectionChanged();
}

// The reference returned stays good until PageChanged drops the object.
const TPageText& TPageSelection::Words() {
  // The boxes wait until something needs them: selecting and copying do not.
  if (!PageText) {
    PageText = std::make_unique<TPageText>(Quire::PageRootOf(View), TPageText::TBoxes::Deferred);
    GeometryStale = true;
  }
  return *PageText;
}

// The same object as Words returns, with its boxes brought up to date in place, so a reference
// taken earlier from Words remains valid.
const TPageText& TPageSelection::Text() {
  Words();
  if (GeometryStale) {
    PageText->UpdateGeometry();
    GeometryStale = false;
  }
  return *PageText;
}

// The table is built once per page and with the encoding of the page text, so that its character
// count agrees with the offsets of TPageText.
const TUtf16Offsets& TPageSelection::Utf16() {
  const TPageText& text = Words();
  if (!Units)
    Units = std::make_unique<TUtf16Offsets>(text.Text(),
                                            text.IsUtf8() ? Platform::teUtf8 : Platform::teWindows1252);
  return *Units;
}

// Goes from position to character offset to UTF-16 units. The two counts differ after a character
// beyond U+FFFF, which takes two units: the character following "a" and one emoji has offset 2 but
// unit 3.
int32_t TPageSelection::UnitsOf(TTextPos pos) {
  return Utf16().UnitsOf(Words().OffsetOf(pos));
}

TTextPos TPageSelection::PosAtUnits(int32_t units) {
  return Words().PosAt(Utf16().CharAt(units));
}

void TPageSelection::Select(TTextPos anchor, TTextPos focus) {
  const TPageText& text = Words();
  // Held to the text, so that a position from code cannot point past it.
  auto hold = [&text](TTextPos p) { return text.PosAt(text.OffsetOf(p)); };
  const TTextPos oldAnchor = Anchor, oldFocus = Focus;
  anchor = hold(anchor);
  focus = hold(focus);
  // A selection takes the clusters its ends touch whole; a caret stands before its cluster.
  using enum TClusterSide;
  // Each end moves away from the other. With a cluster covering characters 3 and 4, an anchor at 4
  // becomes 3 when the focus is at 8, and 5 when the focus is at 1. The comparisons use the held
  // parameters, not the members, so adjusting Anchor first does not influence Focus.
  Anchor = ClusterEdge(anchor, anchor > focus ? After : Before);
  Focus = ClusterEdge(focus, focus > anchor ? After : Before);
  // Set for a bare caret too: a later Shift+click extends from it and Find starts at it.
  Placed = true;
  // A drag calls this for every mouse move, and most of the work is spared when the ends stay
  // where they were.
  if (Anchor != oldAnchor || Focus != oldFocus) Changed(oldAnchor, oldFocus);
}

void TPageSelection::SelectAll() {
  const TPageText& text = Words();
  Select(text.Start(), text.End());
}

// Repaints the rows whose selection changed, or everything when the change is wide.
void TPageSelection::Changed(TTextPos oldAnchor, TTextPos oldFocus) {
  const TPageText& text = Words();
  // Without current boxes the rows are unknown; repainting the whole viewport is cheaper than
  // laying out boxes just to find them.
  if (GeometryStale) {
    View.Viewport()->update();
  } else if (text.WordCount() > 0) {
    // Starting reversed, the two stay so when no row is added, and the test below then skips the
    // repaint.
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    auto rows = [&](TTextPos a, TTextPos b) {
      if (b < a) std::swap(a, b);
      if (a == b) return;
      for (const TTextPos p : {a, b}) {
        const int32_t w = std::clamp(p.Word, 0, text.WordCount() - 1);
        top = std::min<int64_t>(top, text.Box(w).Top);
        bottom = std::max<int64_t>(bottom, int64_t(text.Box(w).Top) + text.Box(w).Height);
      }
    };
    // What changed lies between the old and the new ends on each side.
    if (oldAnchor == Anchor) {
      rows(oldFocus, Focus);
    } else {
      // The anchor moved, so the old range may lose its highlight anywhere and the new one gain
      // it: both are taken whole.
      rows(std::min(oldAnchor, oldFocus), std::max(oldAnchor, oldFocus));
      rows(std::min(Anchor, Focus), std::max(Anchor, Focus));
    }
    if (top <= bottom) {
      // From page to client pixels: rows 500 to 520 with the page scrolled to 480 are repainted at
      // 20 to 40. A change wholly above or below the client area repaints nothing.
      const int64_t y0 = top - PageTop(View), y1 = bottom - PageTop(View);
      const int64_t h = View.ClientHeight();
      if (y1 > 0 && y0 < h) {
        const int ya = int(std::max<int64_t>(y0, 0)), yb = int(std::min<int64_t>(y1, h));
        View.Viewport()->update(0, ya, View.ClientWidth(), yb - ya);
      }
    }
  }
  // Checked first because the offsets below need the UTF-16 table, which is not worth building
  // when nobody listens.
  if (QAccessible::isActive()) {
    QAccessibleTextSelectionEvent selection(&View, UnitsOf(SelectionStart()), UnitsOf(SelectionEnd()));
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent caret(&View, UnitsOf(Focus));
    QAccessible::updateAccessibility(&caret);
  }
  emit View.selectionChanged();
}

// The decoder that draws the words, so that what is read (copy, plain text, the screen reader)
// is what is shown, bad byte for replacement character, and counts as the page text counts.
QString TPageSelection::ToQString(std::string_view bytes) {
  return QuireQt::FromPage(bytes, Words().IsUtf8() ? Platform::teUtf8 : Platform::teWindows1252);
}

QString TPageSelection::SelectedText() {
  return ToQString(Words().Slice(Anchor, Focus));
}

QString TPageSelection::SelectedHtml() {
  return HtmlOf(Anchor, Focus);
}

QString TPageSelection::PlainText() {
  return ToQString(Words().Text());
}

void TPageSelection::Copy() {
  if (!HasSelection()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  // The clipboard drops what it held: no need to make its mark-up.
  if (PendingMime) PendingMime->Detach();
  auto* mime = new TSelectionMime(*this, Anchor, Focus);
  mime->setText(SelectedText());
  // Recorded before the hand-over, after which the clipboard owns the object and may delete it;
  // MimeGone then finds the pointer to clear.
  PendingMime = mime;
  clipboard->setMimeData(mime);
}

bool TPageSelection::Find(const QString& needle, QTextDocument::FindFlags flags) {
  const TPageText& text = Text();
  // The search compares whole code points, so surrogate pairs in the needle are joined first.
  const QList<uint> units = needle.toUcs4();
  std::u32string codes(units.begin(), units.end());
  uint32_t f = 0;
  if (flags & QTextDocument::FindCaseSensitively) f |= ffCaseSensitive;
  if (flags & QTextDocument::FindWholeWords) f |= ffWholeWords;
  const bool backward = flags & QTextDocument::FindBackward;
  if (backward) f |= ffBackward;
  // Starts at the selection's far edge in the direction of the search, so that repeating it moves
  // on instead of finding the same match. With nothing placed yet it starts at the page's start or
  // end.
  TTextPos from =
      backward ? (Placed ? SelectionStart() : text.End()) : (Placed ? SelectionEnd() : text.Start());
  TTextPos start, end;
  if (!text.Find(codes, from, f, start, end)) return false;
  Select(start, end);
  // The start is scrolled to last, so it wins when the match is too large for both ends to show.
  ScrollIntoView(end);
  ScrollIntoView(start);
  return true;
}

void TPageSelection::ScrollIntoView(TTextPos pos) {
  const TPageText& text = Text();
  if (text.WordCount() == 0) return;
  const TTextBox& box = text.Box(std::clamp(pos.Word, 0, text.WordCount() - 1));
  const int64_t top = PageTop(View), height = View.ClientHeight();
  // A word not fully visible is put a third of the client height below the top, which leaves some
  // context above it: with a height of 300 and a box at 1000, the page scrolls to 900.
  if (box.Top < top || int64_t(box.Top) + box.Height > top + height)
    View.ScrollTo(int32_t(std::clamp<int64_t>(int64_t(box.Top) - height / 3, 0, INT32_MAX)));
  const int64_t left = View.GetHPos(), width = View.ClientWidth();
  const int64_t x = int64_t(box.Left) + text.CharX(pos.Word, pos.Char);
  // Sideways the character is centred: x 900 in a width of 400 scrolls to 700. SetHPos holds the
  // result to the bar's range.
  if (x < left || x >= left + width) View.SetHPos(int32_t(std::clamp<int64_t>(x - width / 2, 0, INT32_MAX)));
}

// Moves a position inside a grapheme cluster to the edge on the given side; positions already on
// an edge, outside the words or in single-byte text come back unchanged. In "cafe" plus a
// combining accent (5 characters, 6 bytes), character 4 lies between the "e" and its accent:
// Before gives 3, After gives 5.
TTextPos TPageSelection::ClusterEdge(TTextPos pos, TClusterSide side) {
  const TPageText& text = Words();
  if (!text.IsUtf8() || pos.Word < 0 || pos.Word >= text.WordCount()) return pos;
  const TPageText::TWord& word = text.Word(pos.Word);
  // A word of single bytes is ASCII, where every character is a cluster of its own.
  if (word.Chars == word.Bytes || pos.Char <= 0 || pos.Char >= int32_t(word.Chars)) return pos;
  // A long word's pieces end between clusters: the piece around the place is enough.
  const TPageText::TWordPiece piece = text.PieceAt(pos.Word, pos.Char);
  const std::string_view part = std::string_view(text.Text()).substr(word.Byte + piece.Byte, piece.Bytes);
  // The cluster search sees only the piece, so the offset is made relative to the piece's first
  // byte.
  const size_t byte = text.ByteInWord(pos.Word, pos.Char) - piece.Byte;
  if (byte == 0) return pos;
  Clusters.SetText(part);
  if (Clusters.IsBoundary(byte)) return pos;
  const size_t edge = side == TClusterSide::After ? Clusters.Following(byte) : Clusters.Preceding(byte);
  // The edge is a byte offset within the piece; counting the characters before it and adding the
  // piece's first character gives the index within the word.
  return {pos.Word, int32_t(piece.Char + Platform::CharacterCount(part.substr(0, edge), Platform::teUtf8))};
}

TTextPos TPageSelection::PosAtClient(QPoint client) {
  const int64_t x = int64_t(client.x()) + View.GetHPos(), y = int64_t(client.y()) + PageTop(View);
  const TPageText& text = Text();
  const TTextPos at = text.HitTest(ClampToInt32(x), ClampToInt32(y));
  const TTextPos before = ClusterEdge(at, TClusterSide::Before);
  // Past this line the position was inside a cluster, so at.Word is a valid word index for the
  // calls below.
  if (before == at) return at;
  // Inside a cluster: the nearer of its two edges.
  const TTextPos after = ClusterEdge(at, TClusterSide::After);
  const int64_t dx = x - text.Box(at.Word).Left;
  // With edges at 10 and 22, a click at 17 goes to the second (5 away against 7); a tie at 16 goes
  // to the first. Absolute values keep this right where characters run leftwards.
  return std::abs(dx - text.CharX(at.Word, before.Char)) <= std::abs(text.CharX(at.Word, after.Char) - dx)
             ? before
             : after;
}

void TPageSelection::Press(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || !Quire::PageRootOf(View)) return;
  const TTextPos at = PosAtClient(ClientPoint(View, event));
  // Shift keeps the anchor and moves only the focus; a plain press collapses both to a caret, from
  // which the drag then extends.
  if (event.modifiers() & Qt::ShiftModifier && Placed)
    Select(Anchor, at);
  else
    Select(at, at);
  Drag = true;
  Pointer = ClientPoint(View, event);
}

void TPageSelection::DragTo(QPoint client) {
  // Kept because the timer's steps arrive without a mouse event and need the last place of the
  // pointer. The timer is started only when idle, since starting a running QTimer begins its
  // interval anew and steady mouse moves would hold the scrolling back.
  Pointer = client;
  Select(Anchor, PosAtClient(client));
  // Outside the client area the page follows the pointer.
  if (View.ClientRect().contains(client))
    AutoScroll->stop();
  else if (!AutoScroll->isActive())
    AutoScroll->start();
}

void TPageSelection::Move(const QMouseEvent& event) {
  if (!Drag) return;
  // The button may have been let go without a release reaching the view; the button state carried
  // by the move ends the drag then.
  if (!(event.buttons() & Qt::LeftButton)) {
    Drag = false;
    AutoScroll->stop();
    return;
  }
  DragTo(ClientPoint(View, event));
}

void TPageSelection::AutoScrollStep() {
  if (!Drag) {
    AutoScroll->stop();
    return;
  }
  const QRect client = View.ClientRect();
  // Faster the farther the pointer is: a tenth of the distance, at least a step.
  auto speed = [](int64_t distance, int64_t least) { return std::max<int64_t>(least, distance / 2); };
  const int64_t step = std::max(View.GetVStep(), 1);
  if (Pointer.y() < 0)
    View.ScrollTo(int32_t(std::max<int64_t>(0, PageTop(View) - speed(-Pointer.y(), step))));
  else if (Pointer.y() >= client.height())
    View.ScrollTo(int32_t(
        std::min<int64_t>(INT32_MAX, PageTop(View) + speed(Pointer.y() - client.height() + 1, step))));
  if (Pointer.x() < 0)
    View.SetHPos(int32_t(std::max<int64_t>(0, View.GetHPos() - speed(-Pointer.x(), 1))));
  else if (Pointer.x() >= client.width())
    View.SetHPos(
        int32_t(std::min<int64_t>(INT32_MAX, View.GetHPos() + speed(Pointer.x() - client.width() + 1, 1))));
  // The page has moved under a resting pointer, so the same client point now meets other text and
  // the focus has to follow.
  Select(Anchor, PosAtClient(Pointer));
}

void TPageSelection::Release(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || !Drag) return;
  Drag = false;
  AutoScroll->stop();
  // X11's primary selection holds what was last selected with the mouse.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // False on platforms without a separate mouse selection, where the ordinary clipboard is left
  // untouched.
  if (HasSelection() && clipboard && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TPageSelection::DoubleClick(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || !Quire::PageRootOf(View)) return;
  TTextPos start, end;
  Text().WordAt(PosAtClient(ClientPoint(View, event)), start, end);
  Select(start, end);
  // With Drag off, moves made before the button is let go leave the whole word selected.
  Drag = false;
  AutoScroll->stop();
}

namespace {

enum class TCaretMove { PrevChar, NextChar, PrevLine, NextLine, LineStart, LineEnd, PageStart, PageEnd };

struct TCaretKey {
  QKeySequence::StandardKey Key;
  TCaretMove Move;
};

// QKeySequence's standard keys bring the platform's own bindings, so no key codes are named here.
// The first matching row wins.
constexpr TCaretKey CaretKeys[] = {
    {QKeySequence::SelectPreviousChar, TCaretMove::PrevChar},
    {QKeySequence::SelectNextChar, TCaretMove::NextChar},
    {QKeySequence::SelectPreviousLine, TCaretMove::PrevLine},
    {QKeySequence::SelectNextLine, TCaretMove::NextLine},
    {QKeySequence::SelectStartOfLine, TCaretMove::LineStart},
    {QKeySequence::SelectEndOfLine, TCaretMove::LineEnd},
    {QKeySequence::SelectStartOfDocument, TCaretMove::PageStart},
    {QKeySequence::SelectEndOfDocument, TCaretMove::PageEnd},
};

const TCaretKey* CaretKeyOf(const QKeyEvent& event) {
  for (const TCaretKey& k : CaretKeys)
    if (event.matches(k.Key)) return &k;
  return nullptr;
}

// True when the vertical spans overlap, so words of different heights still share a line. Spans
// that only touch do not count: 10 to 30 and 25 to 40 overlap, 10 to 30 and 30 to 50 do not.
bool OnOneLine(const TTextBox& a, const TTextBox& b) {
  return int64_t(a.Top) < int64_t(b.Top) + b.Height && int64_t(b.Top) < int64_t(a.Top) + a.Height;
}

}  // namespace

bool TPageSelection::IsExtendKey(const QKeyEvent& event) {
  return CaretKeyOf(event) != nullptr;
}

// Words of one line follow each other in one group, side by side.
int32_t TPageSelection::LineStart(int32_t w) {
  const TPageText& text = Text();
  // Going left as well as overlapping in height is required at every step; when the first step
  // fails, w is itself the start of its line.
  while (w > 0 && text.NextInSameGroup(w - 1) && OnOneLine(text.Box(w - 1), text.Box(w)) &&
         text.Box(w - 1).Left < text.Box(w).Left)
    --w;
  return w;
}

int32_t TPageSelection::LineEnd(int32_t w) {
  const TPageText& text = Text();
  while (w + 1 < text.WordCount() && text.NextInSameGroup(w) && OnOneLine(text.Box(w), text.Box(w + 1)) &&
         text.Box(w + 1).Left > text.Box(w).Left)
    ++w;
  return w;
}

// Moves the focus and leaves the anchor. True means the key is one of the table's, even when the
// caret has nowhere to go, as on a page without words.
bool TPageSelection::ExtendByKey(const QKeyEvent& event) {
  const TCaretKey* key = CaretKeyOf(event);
  if (!key) return false;
  const TPageText& text = Text();
  const int32_t count = text.WordCount();
  if (count == 0) return true;
  TTextPos to = Focus;
  const int32_t w = std::clamp(Focus.Word, 0, count - 1);
  const auto chars = [&text](int32_t word) { return int32_t(text.Word(word).Chars); };
  switch (key->Move) {
    case TCaretMove::PrevChar:
      // Steps back one character and then to the start of the cluster reached, so an accent goes
      // together with its letter. From the start of a word it goes to the end of the one before,
      // and at the page's start it stays.
      to = Focus.Char > 0 ? ClusterEdge({w, Focus.Char - 1}, TClusterSide::Before)
           : w > 0        ? TTextPos{w - 1, chars(w - 1)}
                          : Focus;
      break;
    case TCaretMove::NextChar:
      // The mirror of the step back: After carries the focus past the whole cluster, and the end
      // of a word leads to the start of the next.
      to = Focus.Char < chars(w) ? ClusterEdge({w, Focus.Char + 1}, TClusterSide::After)
           : w + 1 < count       ? TTextPos{w + 1, 0}
                                 : Focus;
      break;
    case TCaretMove::PrevLine:
    case TCaretMove::NextLine: {
      const TTextBox& box = text.Box(w);
      // While Focus is still where the last vertical move left it, the x of the first such move is
      // kept. Starting at 300 and passing a short line that ends at 120, the caret returns to 300
      // on the next long line.
      const int64_t x =
          Focus == GoalFocus ? GoalX : int64_t(box.Left) + text.CharX(w, std::clamp(Focus.Char, 0, chars(w)));
      // The nearest word wholly above (below) this line, in reading order; none: the page's edge.
      int32_t other = -1;
      if (key->Move == TCaretMove::PrevLine) {
        for (int32_t i = LineStart(w) - 1; i >= 0 && other < 0; --i)
          if (int64_t(text.Box(i).Top) + text.Box(i).Height <= box.Top) other = i;
      } else {
        for (int32_t i = LineEnd(w) + 1; i < count && other < 0; ++i)
          if (text.Box(i).Top >= int64_t(box.Top) + box.Height) other = i;
      }
      if (other < 0) {
        to = key->Move == TCaretMove::PrevLine ? text.Start() : text.End();
      } else {
        const TTextBox& line = text.Box(other);
        // Aims at half the height of the word found, so that the hit falls on its line and the
        // goal x alone decides the column.
        to = text.HitTest(ClampToInt32(x), ClampToInt32(int64_t(line.Top) + line.Height / 2));
        to = ClusterEdge(to, TClusterSide::Before);
      }
      Select(Anchor, to);
      GoalX = x;
      // Taken after Select, which may have shifted the focus to a cluster edge; the value asked
      // for might never compare equal.
      GoalFocus = Focus;
      ScrollIntoView(Focus);
      return true;
    }
    case TCaretMove::LineStart:
      to = {LineStart(w), 0};
      break;
    case TCaretMove::LineEnd: {
      const int32_t end = LineEnd(w);
      to = {end, chars(end)};
      break;
    }
    case TCaretMove::PageStart:
      to = text.Start();
      break;
    case TCaretMove::PageEnd:
      to = text.End();
      break;
  }
  Select(Anchor, to);
  ScrollIntoView(Focus);
  return true;
}

void TPageSelection::Highlight(QuireQt::TTextHighlight& highlight, int64_t top, int64_t bottom) {
  if (!HasSelection()) return;
  const TPageText& text = Text();
  const TTextPos a = SelectionStart(), b = SelectionEnd();
  text.ForEachSelectedWord(
      a, b, ClampToInt32(top), ClampToInt32(bottom), [&](int32_t w, int32_t from, int32_t to) {
        const TPageText::TWord& word = text.Word(w);
        // Only a word selected through its last character can have the space after it selected.
        const bool toEnd = uint32_t(to) >= word.Chars;
        int32_t gap = 0;
        // The space to the next word of the same line is selected too.
        if (toEnd && (w + 1 < b.Word || (w + 1 == b.Word && b.Char > 0))) {
          // A word at 100 that is 40 wide, followed by one at 146, gets a gap of 6. Words with
          // different tops or in different groups get none, so the highlight does not run across a
          // line break.
          const TTextBox &box = text.Box(w), &next = text.Box(w + 1);
          const int64_t right = int64_t(box.Left) + box.Width;
          if (next.Top == box.Top && next.Left > right && text.NextInSameGroup(w))
            gap = ClampToInt32(next.Left - right);
        }
        // A right-to-left word's selected characters run leftwards from its right edge.
        int32_t left = text.CharX(w, from), right = text.CharX(w, to);
        if (left > right) std::swap(left, right);
        const TTextBox& box = text.Box(w);
        // A right edge at or beyond the label's extent is passed as -1 instead of a pixel
        // position.
        highlight.Entries.push_back({word.Label->Caption().data(), box.Left, box.Top, left,
                                     right >= word.Label->Extent.x ? -1 : right, gap});
      });
  highlight.Sort();
  // Without keyboard focus the palette's inactive colours are used, so the selection stays visible
  // but looks different.
  const QPalette::ColorGroup group = View.hasFocus() ? QPalette::Active : QPalette::Inactive;
  highlight.Background = View.palette().color(group, QPalette::Highlight);
  highlight.Foreground = View.palette().color(group, QPalette::HighlightedText);
}

}  // namespace Quire
