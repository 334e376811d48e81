// What a screen reader reads of the page through QAccessible: the document's role and name, its
// text in reading order with character offsets, the selection and the caret, and the embedded
// widgets as its children in page order.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/TextMeasure.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

class AccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<QWidget>();
    Form->resize(500, 400);
    // Made in the other order than the page names them.
    Button = new QPushButton("OK", Form.get());
    Button->setObjectName("OkButton");
    Edit = new QLineEdit(Form.get());
    Edit->setObjectName("NameEdit");
    View = new TVellum(Form.get());
    Quire::SetPageMeasurer(*View, &Fixed);
    View->setGeometry(0, 0, 400, 300);
    View->setFont(QFont("Arial", 10));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    View->SetHTML(QStringList{"<H1>Title</H1>Name: <COMPONENT NAME=NameEdit></COMPONENT> then",
                              "<COMPONENT NAME=OkButton></COMPONENT>",
                              "<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>"});
    Iface = QAccessible::queryAccessibleInterface(View);
    ASSERT_NE(Iface, nullptr);
    Text = Iface->textInterface();
    ASSERT_NE(Text, nullptr);
  }
  void TearDown() override { Form.reset(); }

  Platform::TFixedMetrics Fixed;
  std::unique_ptr<QWidget> Form;
  // These widgets belong to the form's object tree, so the raw pointers dangle once Form is reset.
  QPushButton* Button = nullptr;
  QLineEdit* Edit = nullptr;
  TVellum* View = nullptr;
  QAccessibleInterface* Iface = nullptr;
  QAccessibleTextInterface* Text = nullptr;
};

TEST_F(AccessibleTest, TheDocumentAndItsTextInReadingOrder) {
  EXPECT_EQ(Iface->role(), QAccessible::Document);
  EXPECT_EQ(Iface->text(QAccessible::Name), "Title") << "named by its first line";
  View->setAccessibleName("Sign-in page");
  EXPECT_EQ(Iface->text(QAccessible::Name), "Sign-in page");
  EXPECT_TRUE(Iface->state().readOnly);
  // Blocks are joined by a newline and table cells by a tab; embedded widgets add no characters,
  // so "Name:" and "then" are one space apart.
  const QString all = "Title\nName: then\na\tb";
  ASSERT_EQ(Text->characterCount(), all.size());
  EXPECT_EQ(Text->text(0, Text->characterCount()), all);
  // The end offset is exclusive: "Title" and its newline fill 0 to 5, so "Name" is 6 to 9.
  EXPECT_EQ(Text->text(6, 10), "Name");
  int start = -1, end = -1;
  EXPECT_EQ(Text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), "Name");
  EXPECT_EQ(start, 6);
}

TEST_F(AccessibleTest, EmbeddedWidgetsAreChildrenInPageOrder) {
  ASSERT_GE(Iface->childCount(), 2);
  EXPECT_EQ(Iface->child(0)->object(), Edit);
  EXPECT_EQ(Iface->child(1)->object(), Button);
  EXPECT_EQ(Iface->indexOfChild(QAccessible::queryAccessibleInterface(Button)), 1);
  // Whatever follows the two widgets must be a scroll bar, however many there are.
  for (int i = 2; i < Iface->childCount(); ++i) EXPECT_EQ(Iface->child(i)->role(), QAccessible::ScrollBar);
}

TEST_F(AccessibleTest, SelectionCaretAndGeometry) {
  EXPECT_EQ(Text->selectionCount(), 0);
  Text->setSelection(0, 6, 10);
  EXPECT_EQ(View->selectedText(), "Name");
  int start = -1, end = -1;
  Text->selection(0, &start, &end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 10);
  // The caret sits at the selection's end, and moving it drops the selection.
  EXPECT_EQ(Text->cursorPosition(), 10);
  Text->setCursorPosition(2);
  EXPECT_EQ(Text->selectionCount(), 0);
  EXPECT_EQ(Text->cursorPosition(), 2);
  // "Title" in Arial 18 (the fixed metrics: 18 a character) stands at (4, 4) of the client area.
  const QRect r = Text->characterRect(1);
  // Character 1 is the "i", one 18-pixel advance past the "T", in screen coordinates.
  EXPECT_EQ(r.topLeft(), View->Viewport()->mapToGlobal(QPoint(4 + 18, 4)));
  EXPECT_EQ(r.width(), 18);
  EXPECT_EQ(Text->offsetAtPoint(r.center()), 1);
}

// Qt counts offsets in UTF-16 units: a character beyond the Basic Multilingual Plane takes two,
// and every offset after it (count, text, selection, caret, geometry) counts them.

TEST_F(AccessibleTest, OffsetsCountUtf16Units) {
  const QString page = QString::fromUtf8("Emoji \U0001F600 and rare \U00020BB7 here");
  View->SetEncoding(TVellum::Utf8);
  View->SetHTML(QStringList{page});
  ASSERT_EQ(Text->characterCount(), 25);
  EXPECT_EQ(Text->text(0, 25), page);
  EXPECT_EQ(Text->text(6, 8), QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(Text->text(9, 12), "and");
  EXPECT_EQ(Text->text(21, 25), "here");
  int start = -1, end = -1;
  EXPECT_EQ(Text->textAtOffset(10, QAccessible::WordBoundary, &start, &end), "and");
  EXPECT_EQ(start, 9);
  EXPECT_EQ(end, 12);

  Text->setSelection(0, 18, 20);
  EXPECT_EQ(View->selectedText(), QString::fromUtf8("\U00020BB7"));
  Text->selection(0, &start, &end);
  EXPECT_EQ(start, 18);
  EXPECT_EQ(end, 20);
  EXPECT_EQ(Text->cursorPosition(), 20);
  // An offset inside a pair stands for its character.
  Text->setSelection(0, 7, 12);
  EXPECT_EQ(View->selectedText(), QString::fromUtf8("\U0001F600 and"));

  const QRect a = Text->characterRect(9), rare = Text->characterRect(18);
  EXPECT_EQ(Text->characterRect(19), rare);
  EXPECT_EQ(Text->characterRect(10).left(), a.right() + 1);
  EXPECT_EQ(Text->offsetAtPoint(a.center() - QPoint(a.width() / 4, 0)), 9);
  EXPECT_EQ(Text->offsetAtPoint(rare.center() + QPoint(rare.width() / 4, 0)), 20);
}

}  // namespace
