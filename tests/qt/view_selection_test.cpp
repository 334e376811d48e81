// Selecting, copying and finding the page's text in the view, with simulated mouse and keys.
// Fixed metrics: "Hello" in Arial 10 is 50 x 20 and the root's padding puts it at (4, 4); a space
// is 10 wide.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <memory>
#include <string>

#include "platform/TextMeasure.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView_p.h"
#include "view/Selection.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

// The form counts the mouse events that reach it: the view hands them on.
class TCountingForm : public QWidget {
 public:
  int Presses = 0, Moves = 0, Releases = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++Presses; }
  void mouseMoveEvent(QMouseEvent*) override { ++Moves; }
  void mouseReleaseEvent(QMouseEvent*) override { ++Releases; }
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TCountingForm>();
    Form->resize(600, 500);
    View = new TVellum(Form.get());
    Quire::SetPageMeasurer(*View, &Fixed);
    View->setFont(QFont("Arial", 10));
    View->SetColor(QColor(255, 255, 255));
    SetClientSize(300, 200);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  void TearDown() override { Form.reset(); }
  void SetClientSize(int w, int h) { VellumTest::SetClientSize(*View, w, h); }
  void Load(const QString& page) { View->SetHTML(QStringList{page}); }
  QWidget* Client() { return View->Viewport(); }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(Client(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Client(), to);
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, to);
  }
  static QString ClipboardText() { return QApplication::clipboard()->mimeData()->text(); }
  static QString ClipboardHtml() { return QApplication::clipboard()->mimeData()->html(); }

  Platform::TFixedMetrics Fixed;
  std::unique_ptr<TCountingForm> Form;
  // Not an owning pointer: the form deletes the view through Qt's parent link.
  TVellum* View = nullptr;
};

TEST_F(SelectionTest, OffByDefaultAndTheMouseSelectsNothing) {
  Load("Hello big world");
  EXPECT_FALSE(View->property("TextSelection").toBool());
  Drag({24, 10}, {134, 10});
  EXPECT_FALSE(View->hasSelectedText());
  EXPECT_EQ(Form->Presses, 1) << "the press reaches the application as before";
  EXPECT_EQ(Form->Releases, 1);
}

TEST_F(SelectionTest, DragSelectsFromThePressPointToThePointer) {
  Load("Hello big world");
  // Switched on by property name here; later tests call SetTextSelection instead.
  View->setProperty("TextSelection", true);
  // 20 px into "Hello" (after "He") to 30 px into "world" (after "wor").
  Drag({24, 10}, {134, 10});
  EXPECT_EQ(View->selectedText(), "llo big wor");
  EXPECT_EQ(Form->Presses, 1) << "selecting still hands the events on";
  EXPECT_GE(Form->Moves, 1);
  EXPECT_EQ(Form->Releases, 1);
  // Backwards, and a shift-click extends from the same anchor.
  Drag({134, 10}, {74, 10});  // to 10 px into "big"
  EXPECT_EQ(View->selectedText(), "ig wor");
  // The anchor is the press point of the last drag, x 134, now the right end of the selection. x 4
  // is the left edge of "Hello", so the selection grows leftwards and still ends after "wor".
  QTest::mouseClick(Client(), Qt::LeftButton, Qt::ShiftModifier, {4, 10});
  EXPECT_EQ(View->selectedText(), "Hello big wor");
}

TEST_F(SelectionTest, DoubleClickSelectsAWordAndKeysSelectAllAndCopy) {
  Load("Hello, big world");
  View->SetTextSelection(true);
  // x 14 is 10 px into "Hello,". The comma touches the word with no space between, yet must stay
  // out of the selection.
  QTest::mouseDClick(Client(), Qt::LeftButton, {}, {14, 10});
  EXPECT_EQ(View->selectedText(), "Hello");
  View->setFocus();
  QTest::keyClick(View, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(View->selectedText(), "Hello, big world");
  // Emptied first, so the text read below can only come from the key press.
  QApplication::clipboard()->clear();
  QTest::keyClick(View, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "Hello, big world");
}

TEST_F(SelectionTest, DragAcrossTableCells) {
  // Cells of 10-point words: "a1" "b1" / "a2" "b2"; rows 20 high from y 4.
  Load("<TABLE><TR><TD>a1</TD><TD>b1</TD></TR><TR><TD>a2</TD><TD>b2</TD></TR></TABLE>");
  View->SetTextSelection(true);
  const TPageText& text = Quire::SelectionOf(*View).Text();
  const TTextBox a1 = text.Box(0), b2 = text.Box(3);
  Drag({a1.Left + 10, a1.Top + 5}, {b2.Left + b2.Width, b2.Top + 5});
  EXPECT_EQ(View->selectedText(), "1\tb1\na2\tb2");
}

// Pasted into a word processor (here QTextDocument, as QTextEdit reads it), a copied table keeps the
// page's cell colours, padding, spacing and widths.
TEST_F(SelectionTest, ACopiedTableKeepsItsLookInAnotherEditor) {
  Load(
      "before <TABLE BORDER=1 CELLPADDING=6 CELLSPACING=3><TR><TD WIDTH=120 BGCOLOR=#FFCC00>a1</TD>"
      "<TD WIDTH=30% BGCOLOR=#3366FF>b1</TD></TR><TR><TD>a2</TD><TD>b2</TD></TR></TABLE> after");
  View->SetTextSelection(true);
  const TPageText& text = Quire::SelectionOf(*View).Text();
  const TTextBox before = text.Box(0), b2 = text.Box(4);
  Drag({before.Left + 10, before.Top + 5}, {b2.Left + b2.Width, b2.Top + 5});
  ASSERT_EQ(View->selectedText(), "efore\na1\tb1\na2\tb2");
  View->copy();

  QTextDocument pasted;
  pasted.setHtml(ClipboardHtml());
  QTextTable* table = nullptr;
  for (QTextFrame* frame : pasted.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(frame))) break;
  ASSERT_NE(table, nullptr) << ClipboardHtml().toStdString();
  ASSERT_EQ(table->rows(), 2);
  ASSERT_EQ(table->columns(), 2);
  const QTextTableFormat format = table->format();
  EXPECT_EQ(format.cellPadding(), 6);
  EXPECT_EQ(format.cellSpacing(), 3);
  EXPECT_EQ(format.border(), 1);
  const QList<QTextLength> widths = format.columnWidthConstraints();
  ASSERT_EQ(widths.size(), 2);
  EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 120));
  EXPECT_EQ(widths[1], QTextLength(QTextLength::PercentageLength, 30));
  EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(0xFF, 0xCC, 0x00));
  EXPECT_EQ(table->cellAt(0, 1).format().background().color(), QColor(0x33, 0x66, 0xFF));
  EXPECT_EQ(table->cellAt(1, 0).format().background().style(), Qt::NoBrush);
  EXPECT_EQ(pasted.toPlainText(), "efore\na1\nb1\na2\nb2\n");
}

TEST_F(SelectionTest, SelectionSurvivesAResize) {
  Load("aaaa bbbb cccc dddd");
  View->SetTextSelection(true);
  Drag({4 + 20, 10}, {154 + 20, 10});  // "dddd" starts at 4 + 3 * 50
  ASSERT_EQ(View->selectedText(), "aa bbbb cccc dd");
  SetClientSize(100, 200);  // two words a line now: "cccc" at (4, 24)
  QApplication::processEvents();
  // The same text must stay selected although "cccc" and "dddd" have moved to another line, so the
  // ends cannot be tied to pixels.
  EXPECT_EQ(View->selectedText(), "aa bbbb cccc dd");
  // A new drag finds the words where the new layout put them.
  Drag({4, 30}, {4 + 40, 30});
  EXPECT_EQ(View->selectedText(), "cccc");
}

TEST_F(SelectionTest, DraggingBelowTheClientAreaScrollsThePage) {
  QString page;
  for (int i = 0; i < 100; ++i) page += QString("line%1<BR>").arg(i);
  Load(page);
  View->SetTextSelection(true);
  QTest::mousePress(Client(), Qt::LeftButton, {}, {4, 10});
  QTest::mouseMove(Client(), {50, 260});  // 60 px below the client area
  // No more mouse events are sent; waiting runs the event loop, so the page must keep scrolling
  // while the button is held outside.
  QTest::qWait(200);
  EXPECT_GT(View->GetVPos(), 0);
  QTest::mouseRelease(Client(), Qt::LeftButton, {}, {50, 260});
  const int scrolled = View->GetVPos();
  QTest::qWait(100);
  EXPECT_EQ(View->GetVPos(), scrolled) << "stops with the release";
  EXPECT_TRUE(View->selectedText().startsWith("line0\nline1\n"));
  // At 20 px a line, about ten lines fit in the 200 px client area. More than ten line feeds means
  // the selection grew along with the scrolling.
  EXPECT_GT(View->selectedText().count('\n'), 10);
}

TEST_F(SelectionTest, CopyPutsTextAndMarkupOnTheClipboard) {
  struct Case {
    const char* Page;
    const char* Text;
    const char* Html;
  };
  const Case cases[] = {
      {"<P>A short <B>bold</B> paragraph.</P>", "A short bold paragraph.",
       "<P>A short <B>bold</B> paragraph.</P>"},
      {"<TABLE BORDER=1><TR><TH>Name</TH><TH>Age</TH></TR><TR><TD>Ann</TD><TD>42</TD></TR></TABLE>",
       "Name\tAge\nAnn\t42",
       "<TABLE BORDER=1 CELLSPACING=2 "
       "CELLPADDING=2><TR><TD>Name</TD><TD>Age</TD></TR><TR><TD>Ann</TD><TD>42</TD></TR></TABLE>"},
      {"<H1>One</H1><H2>Two</H2><H3>Three</H3>", "One\nTwo\nThree", "<H1>One</H1><H2>Two</H2><H3>Three</H3>"},
  };
  for (const Case& c : cases) {
    Load(c.Page);
    View->selectAll();
    View->copy();
    EXPECT_EQ(ClipboardText(), c.Text) << c.Page;
    EXPECT_TRUE(ClipboardHtml().contains(c.Html)) << ClipboardHtml().toStdString();
    EXPECT_EQ(View->toPlainText(), c.Text);
  }
}

// Bad bytes read as the words are drawn: each maximal part that could begin a character is one
// U+FFFD, in the plain text, a copy, the screen reader's text and its count, and find.
TEST_F(SelectionTest, MalformedUtf8ReadsAsItIsDrawn) {
  const QChar R(0xFFFD);
  struct Case {
    const char* Name;
    std::string Bytes;
    QString Text;
  };
  const Case cases[] = {
      {"lone continuation bytes", "\x80\xBF", QString(2, R)},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", QString(5, R)},
      {"surrogate", "\xED\xA0\x80", QString(3, R)},
      {"past U+10FFFF", "\xF4\x90\x80\x80", QString(4, R)},
      {"F5 and above", "\xF5\xFF", QString(2, R)},
      {"cut short", "\xF0\x9F\x98", QString(R)},
      {"lead after a cut lead", "\xE2\xC3\xA9", QString(R) + QChar(0xE9)},
  };
  View->SetEncoding(TVellum::Utf8);
  QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(View)->textInterface();
  ASSERT_NE(reader, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->HTML().Clear();
    View->HTML().Add("x" + c.Bytes + "y z");
    const QString expected = "x" + c.Text + "y z";
    EXPECT_EQ(View->toPlainText().toStdString(), expected.toStdString());
    View->selectAll();
    View->copy();
    EXPECT_EQ(ClipboardText().toStdString(), expected.toStdString());
    EXPECT_EQ(reader->characterCount(), expected.size());
    EXPECT_EQ(reader->text(0, reader->characterCount()).toStdString(), expected.toStdString());
    reader->setCursorPosition(0);
    ASSERT_TRUE(View->find(c.Text.right(1) + "y"));
    EXPECT_EQ(View->selectedText().toStdString(), (c.Text.right(1) + "y").toStdString());
  }
}

// A caret or a selection's end never falls inside a grapheme cluster: set from code (offsets in
// UTF-16 units) or with the mouse, the selection takes the clusters it touches whole.
TEST_F(SelectionTest, SelectionEndsAreClusterBoundaries) {
  const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7");
  const QString kssa = QString::fromUtf8("\u0915\u094D\u0937");  // one cluster, as ICU counts
  View->SetEncoding(TVellum::Utf8);
  Load("x" + family + "y " + flag + " " + kssa);
  QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(View)->textInterface();
  ASSERT_EQ(reader->characterCount(), 19);
  struct Case {
    int From, To;
    QString Selected;
  };
  const Case cases[] = {
      {2, 5, family}, {0, 3, "x" + family}, {5, 10, family + "y"}, {12, 13, flag},
      {16, 17, kssa}, {17, 18, kssa},       {18, 19, kssa},
  };
  for (const Case& c : cases) {
    reader->setSelection(0, c.From, c.To);
    EXPECT_EQ(View->selectedText().toStdString(), c.Selected.toStdString()) << c.From << ".." << c.To;
  }
  View->copy();
  EXPECT_EQ(ClipboardText(), kssa);
  reader->setCursorPosition(13);
  EXPECT_EQ(reader->cursorPosition(), 11) << "before the flag";

  // The fixed metrics: a character is 10 wide, the first word starts at x 4; the family is its
  // characters 1 to 5. A drag from inside it to inside it again selects it whole.
  View->SetTextSelection(true);
  Drag(QPoint(4 + 23, 10), QPoint(4 + 52, 10));
  EXPECT_EQ(View->selectedText().toStdString(), family.toStdString());
}

TEST_F(SelectionTest, TheClipboardKeepsItsMarkupWhenThePageGoes) {
  Load("<P><B>kept</B> words</P>");
  View->selectAll();
  View->copy();
  Load("another page");
  EXPECT_EQ(ClipboardText(), "kept words");
  EXPECT_TRUE(ClipboardHtml().contains("<P><B>kept</B> words</P>")) << ClipboardHtml().toStdString();
  View->selectAll();
  View->copy();
  delete View;  // the view goes before anyone pastes
  // Deleting a child removes it from its parent, so the form will not delete it again in TearDown.
  View = nullptr;
  EXPECT_TRUE(ClipboardHtml().contains("another page"));
}

TEST_F(SelectionTest, FindSelectsAndScrollsAndStopsAtTheEnd) {
  QString page = "The cat<BR>";
  for (int i = 0; i < 60; ++i) page += "filler<BR>";
  page += "Concatenate cat";
  Load(page);
  ASSERT_TRUE(View->find("cat"));
  EXPECT_EQ(View->selectedText(), "cat");
  EXPECT_EQ(View->GetVPos(), 0);
  ASSERT_TRUE(View->find("cat"));
  EXPECT_EQ(View->selectedText(), "cat") << "in Concatenate";
  EXPECT_GT(View->GetVPos(), 0) << "scrolled into view";
  ASSERT_TRUE(View->find("cat", QTextDocument::FindWholeWords));
  EXPECT_EQ(Quire::SelectionOf(*View).SelectionStart().Char, 0);
  EXPECT_FALSE(View->find("cat"));
  EXPECT_EQ(View->selectedText(), "cat") << "kept";
  ASSERT_TRUE(View->find("CONCAT", QTextDocument::FindBackward));
  EXPECT_EQ(View->selectedText(), "Concat");
  EXPECT_FALSE(View->find("concat", QTextDocument::FindCaseSensitively | QTextDocument::FindBackward));
  Quire::SelectionOf(*View).Select({}, {});
  ASSERT_TRUE(View->find("filler conc")) << "across a line end";
  EXPECT_EQ(View->selectedText(), "filler\nConc");
  EXPECT_TRUE(View->find("The", QTextDocument::FindBackward));
  EXPECT_EQ(View->GetVPos(), 0);
}

// The first character of a right-to-left word is highlighted at the word's right end.
TEST_F(SelectionTest, ARightToLeftWordIsSelectedFromItsRightEnd) {
  View->SetEncoding(TVellum::Utf8);
  Load(QString::fromUtf8("abc \u05E9\u05DC\u05D5\u05DD"));
  QPalette palette = View->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Highlight, QColor(0, 0, 200));
  View->setPalette(palette);
  Quire::SelectionOf(*View).Select({1, 0}, {1, 1});
  EXPECT_EQ(View->selectedText(), QString::fromUtf8("\u05E9"));
  const TTextBox box = Quire::SelectionOf(*View).Text().Box(1);
  const QImage image = Client()->grab().toImage();
  EXPECT_EQ(image.pixelColor(box.Left + 35, box.Top + 2), QColor(0, 0, 200));
  EXPECT_EQ(image.pixelColor(box.Left + 5, box.Top + 2), QColor(255, 255, 255));
}

TEST_F(SelectionTest, SelectedWordsArePaintedInTheHighlightColours) {
  Load("Hello big world");
  QPalette palette = View->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(group, QPalette::HighlightedText, QColor(255, 255, 0));
  }
  View->setPalette(palette);
  const TPageText& text = Quire::SelectionOf(*View).Text();
  Quire::SelectionOf(*View).Select({0, 2}, {1, 3});  // "llo big"
  const QImage image = Client()->grab().toImage();
  const QColor highlight(0, 0, 200), white(255, 255, 255);
  auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  EXPECT_EQ(at(4 + 5, 6), white) << "He is not selected";
  EXPECT_EQ(at(4 + 45, 6), highlight) << "o";
  EXPECT_EQ(at(4 + 55, 6), highlight) << "the space after Hello";
  EXPECT_EQ(at(text.Box(1).Left + 25, 6), highlight) << "big";
  EXPECT_EQ(at(text.Box(1).Left + 35, 6), white) << "the space after the selection";
  EXPECT_EQ(at(text.Box(2).Left + 5, 6), white);
}

// Every copy of a word in the same font shares its text's storage: only the copy selected is
// highlighted, only in the selected characters, and nothing stays highlighted once it is cleared.
TEST_F(SelectionTest, OnlyTheSelectedCopyOfAWordIsHighlighted) {
  Load("in the in of in<BR>in");
  QPalette palette = View->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Highlight, QColor(0, 0, 200));
  View->setPalette(palette);
  const TPageText& text = Quire::SelectionOf(*View).Text();
  const QColor highlight(0, 0, 200);
  // The highlighted pixels of each word's box.
  auto marked = [&](const QImage& image, int w) {
    const TTextBox& box = text.Box(w);
    int n = 0;
    for (int y = box.Top; y < box.Top + box.Height; ++y)
      for (int x = box.Left; x < box.Left + box.Width; ++x) n += image.pixelColor(x, y) == highlight;
    return n;
  };
  Quire::SelectionOf(*View).Select({2, 1}, {2, 2});  // the "n" of the second "in"
  QImage image = Client()->grab().toImage();
  EXPECT_EQ(marked(image, 2), 10 * 20) << "one character of 10 x 20";
  for (int w : {0, 4, 5}) EXPECT_EQ(marked(image, w), 0) << "word " << w;
  Quire::SelectionOf(*View).Clear();
  QApplication::processEvents();
  image = Client()->grab().toImage();
  for (int w = 0; w < text.WordCount(); ++w) EXPECT_EQ(marked(image, w), 0) << "word " << w;
}

}  // namespace

// The caret keys of a read-only text browser: Shift with an arrow, Home or End moves the
// selection's moving end; without Shift the keys still scroll.
TEST_F(SelectionTest, ShiftWithArrowsHomeAndEndExtendsTheSelection) {
  Load("Hello big world<BR>short<BR>third line is long");
  View->SetTextSelection(true);
  View->setFocus();
  QTest::mouseClick(Client(), Qt::LeftButton, {}, {4 + 20, 10});  // after "He"
  struct Step {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Selected;
  };
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const Step steps[] = {
      {Qt::Key_Right, shift, "l"},
      {Qt::Key_Right, shift, "ll"},
      {Qt::Key_Left, shift, "l"},
      {Qt::Key_End, shift, "llo big world"},
      {Qt::Key_Right, shift, "llo big world\n"},  // over the line end
      {Qt::Key_Left, shift, "llo big world"},
      {Qt::Key_Left, shift, "llo big worl"},                          // x 144
      {Qt::Key_Down, shift, "llo big world\nshort"},                  // a shorter line: its end
      {Qt::Key_Down, shift, "llo big world\nshort\nthird line is "},  // the column it came from
      {Qt::Key_Up, shift, "llo big world\nshort"},
      {Qt::Key_Up, shift, "llo big worl"},
      {Qt::Key_Up, shift, "He"},  // the first line: the page's start, before the anchor
      {Qt::Key_End, shift, "llo big world"},
      {Qt::Key_Home, ctrlShift, "He"},
      {Qt::Key_End, ctrlShift, "llo big world\nshort\nthird line is long"},
      {Qt::Key_Down, shift, "llo big world\nshort\nthird line is long"},
  };
  for (const Step& s : steps) {
    QTest::keyClick(View, s.Key, s.Modifiers);
    EXPECT_EQ(View->selectedText(), s.Selected) << QKeySequence(s.Key | s.Modifiers).toString().toStdString();
  }
  // Plain keys scroll and leave the selection alone.
  QString lines;
  for (int i = 0; i < 40; ++i) lines += "line<BR>";
  Load(lines);
  View->selectAll();
  QTest::keyClick(View, Qt::Key_Down);
  EXPECT_EQ(View->GetVPos(), 1);
  EXPECT_TRUE(View->hasSelectedText());
}

// A right click offers Copy (only with a selection) and Select All, the standard keys shown.
TEST_F(SelectionTest, TheContextMenuOffersCopyAndSelectAll) {
  Load("Hello big world");
  EXPECT_EQ(View->createStandardContextMenu(), nullptr) << "nothing to offer while selecting is off";
  View->SetTextSelection(true);
  std::unique_ptr<QMenu> menu(View->createStandardContextMenu());
  ASSERT_NE(menu, nullptr);
  QAction* copy = menu->findChild<QAction*>("edit-copy");
  QAction* all = menu->findChild<QAction*>("select-all");
  ASSERT_TRUE(copy && all);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_TRUE(all->isEnabled());
  if (QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    EXPECT_TRUE(
        copy->text().endsWith('\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)));
  }
  all->trigger();
  EXPECT_EQ(View->selectedText(), "Hello big world");
  menu.reset(View->createStandardContextMenu());
  menu->findChild<QAction*>("edit-copy")->trigger();
  EXPECT_EQ(ClipboardText(), "Hello big world");

  // The right click itself pops the menu up, and it goes when closed.
  QContextMenuEvent click(QContextMenuEvent::Mouse, {20, 10}, Client()->mapToGlobal(QPoint(20, 10)));
  QApplication::sendEvent(View, &click);
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->findChild<QAction*>("edit-copy")->isEnabled());
  QPointer<QMenu> gone = shown;
  shown->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

// Right to left the vertical bar stands on the left, as in a scroll area; the mouse still selects
// the word under it, and the page and its horizontal bar stay left to right.
TEST_F(SelectionTest, RightToLeftPutsTheVerticalBarOnTheLeft) {
  Load("Hello big world");
  View->SetTextSelection(true);
  View->setLayoutDirection(Qt::RightToLeft);
  const int ext = View->width() - View->ClientWidth();
  EXPECT_EQ(View->VertBar()->geometry(), QRect(0, 0, ext, View->ClientHeight()));
  EXPECT_EQ(View->Viewport()->geometry(), QRect(ext, 0, View->ClientWidth(), View->ClientHeight()));
  EXPECT_EQ(View->HorzBar()->x(), ext);
  QTest::mouseDClick(Client(), Qt::LeftButton, {}, {4 + 70, 10});  // in "big"
  EXPECT_EQ(View->selectedText(), "big");
  EXPECT_EQ(View->ElementAt({4 + 70, 10}).Text, "big") << "client points are the viewport's";
  // The page is not mirrored: the bar's right arrow still scrolls a wide page to the right.
  Load("<TABLE WIDTH=900><TR><TD>wide</TD></TR></TABLE>");
  ASSERT_EQ(View->GetHPos(), 0);
  QScrollBar* across = View->HorzBar();
  QTest::mouseClick(across, Qt::LeftButton, {}, {across->width() - 3, across->height() / 2});
  EXPECT_GT(View->GetHPos(), 0);
  View->setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(View->VertBar()->x(), View->ClientWidth());
  EXPECT_EQ(View->Viewport()->x(), 0);
}
