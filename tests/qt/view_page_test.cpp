// The page view: load, format, resize, the BODY switches, failed loads, embedded widgets,
// and pixel checks of what it paints (fixed metrics, so every figure can be worked out).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "layout/Label.h"
#include "layout/Rule.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "qt/QtControls.h"
#include "qt/QtTextMeasurer.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

using namespace Quire;

namespace {

class TTestView : public THTMLScrollView {
 public:
  using THTMLScrollView::THTMLScrollView;
  using TPaneScroller::SetColorValue;
  void PaintInto(QPainter& painter, const QRect& clip) { THTMLScrollView::Paint(painter, clip); }
  int Paints = 0;
  QRegion Painted;

 protected:
  void Paint(QPainter& painter, const QRect& clip) override {
    ++Paints;
    Painted += clip;
    THTMLScrollView::Paint(painter, clip);
  }
};

std::unique_ptr<Platform::TMemoryStream> StreamOf(const std::string& text) {
  auto stream = std::make_unique<Platform::TMemoryStream>();
  stream->Write(text);
  stream->SetPosition(0);
  return stream;
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    form->resize(600, 500);
    view = new TTestView(form.get());
    Quire::SetPageMeasurer(*view, &fixed);
    view->setObjectName("view");
    view->setFont(QFont("Arial", 10));
    view->SetColorValue(QColor(255, 255, 255));
    SetClientSize(300, 200);
  }
  void TearDown() override { form.reset(); }
  void SetClientSize(int w, int h) { VellumTest::SetClientSize(*view, w, h); }
  void Load(const std::string& text) { view->LoadFromStream(StreamOf(text)); }
  void Show() { VellumTest::ShowSettled(*form); }
  QImage Grab() { return view->grab(view->ClientRect()).toImage().convertToFormat(QImage::Format_RGB32); }

  Platform::TFixedMetrics fixed;
  std::unique_ptr<QWidget> form;
  TTestView* view = nullptr;
};

// Two views in one process: one measures with the fixed metrics it was given, the other with the
// screen's, and a load or a new service of one leaves the other's widths alone.
TEST_F(PageViewTest, TwoViewsMeasureEachWithItsOwnService) {
  auto* screen = new TTestView(form.get());
  screen->setFont(QFont("Arial", 10));
  const auto widthOf = [](TTestView& v) {
    const auto* word = Quire::ElementAs<Quire::THTMLLabel>(Quire::PageRootOf(v)->GetElement(0));
    return word ? word->Extent.x : -1;
  };
  Load("Wide words");
  screen->LoadFromStream(StreamOf("Wide words"));
  Load("Wide words");
  const Platform::TFont& font =
      *Quire::ElementAs<Quire::THTMLLabel>(Quire::PageRootOf(*view)->GetElement(0))->Font();
  EXPECT_EQ(widthOf(*view), fixed.TextExtent("Wide", font).x);
  EXPECT_EQ(widthOf(*screen), QuireQt::QtTextMeasurer().TextExtent("Wide", font).x);
  ASSERT_NE(widthOf(*view), widthOf(*screen));
  // The screen's view given the fixed metrics too: measured afresh, the other untouched.
  const int32_t before = widthOf(*view);
  Quire::SetPageMeasurer(*screen, &fixed);
  screen->LoadFromStream(StreamOf("Wide words"));
  EXPECT_EQ(widthOf(*screen), before);
  EXPECT_EQ(widthOf(*view), before);
}

TEST_F(PageViewTest, AnEmptyStreamMakesAPageOfTheClientSize) {
  EXPECT_EQ(Quire::PageRootOf(*view), nullptr);
  Load("");
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetElementCount(), 0);
  EXPECT_EQ(root->Padding, (Platform::TPoint{4, 4}));
  EXPECT_EQ(root->BgColor, 0xFFFFFFFFu);
  EXPECT_EQ(root->Extent, (Platform::TPoint{300, 200}));
  EXPECT_EQ(view->GetVStep(), 10);
  EXPECT_EQ(view->GetLastVStep(), 19);  // 200 div 10 - 1
  EXPECT_FALSE(view->VertInfo().CanScroll());
  EXPECT_FALSE(view->HorzInfo().CanScroll());
}

TEST_F(PageViewTest, ATallPageShowsItsTopAndScrollsToItsEnd) {
  // Thirty lines of 20 pixels: three client heights.
  Load(Lines(30, "word<BR>"));
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  EXPECT_GE(root->Extent.y, 600);
  EXPECT_EQ(view->GetVPos(), 0);
  EXPECT_EQ(view->GetLastVStep(), (root->Extent.y + 9) / 10 - 1);  // the step holding the last row
  EXPECT_EQ(view->VertInfo().Page, 20);
  EXPECT_EQ(view->GetVScrollMax(), view->GetLastVStep() - 20 + 1);
  EXPECT_TRUE(view->VertInfo().CanScroll());
  EXPECT_EQ(view->GetPageWidth(), 300);
}

// A page whose height is no whole number of steps: scrolled to the end, its last line shows whole.
TEST_F(PageViewTest, TheLastLineScrollsIntoView) {
  Show();
  Load(Lines(30, "word<BR>") + "last");
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  ASSERT_GT(root->Extent.y % 10, root->Padding.y) << "the case needs a part step of text at the bottom";
  const THTMLElement& last = root->GetElement(root->GetElementCount() - 1);
  view->SetVPos(1000);
  const int bottom = root->Top + root->Padding.y + last.Top + last.Extent.y - view->GetVPos() * 10;
  EXPECT_LE(bottom, view->ClientHeight());
  EXPECT_GE(bottom, view->ClientHeight() - 10) << "no more than a part step past the page";
  // And on the screen: the word's ink within the client.
  const QImage shot = Grab();
  int ink = 0;
  for (int y = bottom - last.Extent.y; y < std::min(bottom, shot.height()); ++y)
    for (int x = 0; x < 60; ++x) ink += qGray(shot.pixel(x, y)) < 0x80;
  EXPECT_GT(ink, 0);
}

TEST_F(PageViewTest, AResizeKeepsThePositionWhereTheRangeAllows) {
  Show();  // a hidden widget hears of its new size only when it shows
  Load(Lines(30, "word<BR>"));
  const int32_t last = view->GetLastVStep();
  // Scrolled a little: a taller view keeps the position.
  view->SetVPos(5);
  SetClientSize(300, 300);
  EXPECT_EQ(view->GetVPos(), 5);
  EXPECT_EQ(view->VertInfo().Page, 30);
  // Scrolled to the end: a taller view pulls it back to the new end.
  SetClientSize(300, 200);
  view->SetVPos(1000);
  EXPECT_EQ(view->GetVPos(), last - 20 + 1);
  SetClientSize(300, 400);
  EXPECT_EQ(view->GetVPos(), view->GetVScrollMax());
  EXPECT_LT(view->GetVPos(), last - 20 + 1);
  // Formatting again does not measure again: the labels keep their extents.
  const Platform::TPoint labelExtent = Quire::PageRootOf(*view)->GetElement(0).Extent;
  Quire::SetPageMeasurer(*view, &QuireQt::QtTextMeasurer());  // a different service would give other figures
  SetClientSize(250, 200);
  EXPECT_EQ(Quire::PageRootOf(*view)->GetElement(0).Extent, labelExtent);
}

TEST_F(PageViewTest, AStepDownPaintsOnlyTheStripThatComesIntoView) {
  Show();
  Load(Lines(30, "word<BR>"));
  QApplication::processEvents();
  const QImage before = Grab();
  view->Painted = QRegion();
  view->SetVPos(1);
  QApplication::processEvents();
  EXPECT_EQ(view->Painted, QRegion(0, 190, 300, 10));
  // What was on screen moved up by the step: the rows above the strip match the old ones.
  const QImage after = Grab();
  EXPECT_EQ(after.copy(0, 0, 300, 190), before.copy(0, 10, 300, 190));
}

TEST_F(PageViewTest, ExtremeSizesDoNotBreakTheView) {
  Load(Lines(30, "some words here<BR>"));
  for (QSize size : {QSize(0, 0), QSize(30000, 30000), QSize(1, 1), QSize(300, 200)}) {
    view->resize(size);
    EXPECT_GE(view->ClientWidth(), 0);
    EXPECT_GE(view->ClientHeight(), 0);
    view->SetVPos(1 << 30);
    view->SetHPos(1 << 30);
    EXPECT_LE(view->GetVPos(), view->GetVScrollMax());
  }
}

TEST_F(PageViewTest, NoResizeCutsThePageAtTheClientAreaForGood) {
  Load("<BODY NORESIZE>" + Lines(30, "word<BR>"));
  EXPECT_FALSE(view->GetPageScrolls());
  EXPECT_FALSE(view->VertInfo().CanScroll());
  EXPECT_FALSE(view->HorzInfo().CanScroll());
  view->SetVPos(5);
  EXPECT_EQ(view->GetVPos(), 0);
  // The switch belongs to the view, not to the page.
  Load(Lines(30, "word<BR>"));
  EXPECT_FALSE(view->GetPageScrolls());
  EXPECT_FALSE(view->VertInfo().CanScroll());
}

TEST_F(PageViewTest, AutoFitLaysThePageOutAtItsNarrowest) {
  Load("<BODY AUTOFIT>some wonderful words");
  EXPECT_TRUE(view->GetAutoFit());
  // The widest word, "wonderful", 90 pixels, plus the padding on both sides.
  EXPECT_EQ(Quire::PageRootOf(*view)->Extent.x, 90 + 8);
  SetClientSize(500, 200);
  EXPECT_EQ(Quire::PageRootOf(*view)->Extent.x, 90 + 8);
  EXPECT_EQ(view->GetPageWidth(), 98);
}

TEST_F(PageViewTest, AFailedLoadRaisesTheExactMessageAndKeepsThePartialTree) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  Load(Lines(30, "word<BR>"));
  Show();
  view->SetVPos(4);
  const int paintsBefore = view->Paints;
  try {
    Load("Hello there <COMPONENT NAME=Timer1> after");
    FAIL() << "the load did not raise";
  } catch (const Platform::Exception& e) {
    EXPECT_STREQ(e.what(), "Parser Exception [COMPONENT]");
  }
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  // The words before the failing tag and its element, measured and laid out from the top as a
  // page of just that part (the call itself does not repaint).
  ASSERT_EQ(root->GetElementCount(), 3);
  EXPECT_EQ(root->GetElement(0).Extent, (Platform::TPoint{50, 20}));
  EXPECT_NE(Quire::ElementAs<Quire::THTMLVCLControl>(root->GetElement(2)), nullptr);
  EXPECT_EQ(view->GetVPos(), 0);
  EXPECT_EQ(view->Paints, paintsBefore) << "a failed load does not repaint";
  // The next load starts afresh.
  Load("fine");
  EXPECT_EQ(view->GetVPos(), 0);
  EXPECT_EQ(Quire::PageRootOf(*view)->GetElementCount(), 1);
}

TEST_F(PageViewTest, AComponentWithoutAParentFailsTheLoad) {
  TTestView orphan;
  EXPECT_THROW(
      {
        try {
          orphan.LoadFromStream(StreamOf("<COMPONENT NAME=Edit1>"));
        } catch (const Platform::Exception& e) {
          EXPECT_STREQ(e.what(), "Parser Exception [COMPONENT]");
          throw;
        }
      },
      Platform::Exception);
  // Without a name there is nothing to look up.
  orphan.LoadFromStream(StreamOf("<COMPONENT>x</COMPONENT>"));
  EXPECT_NE(Quire::PageRootOf(orphan), nullptr);
}

TEST_F(PageViewTest, EmbeddedWidgetsSitInTheFlowAndScrollWithThePage) {
  auto* edit = new QLineEdit(view);
  edit->setObjectName("Edit1");
  edit->resize(121, 21);
  Load("Name: <COMPONENT NAME=edit1></COMPONENT>" + Lines(40, "line<BR>"));
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  // "Name:" is 50 pixels and a space 10: the edit starts at 4 + 60 on the first line.
  EXPECT_EQ(edit->x(), 64);
  const int top = edit->y();
  EXPECT_EQ(QuireQt::WidgetTag(edit), top);
  EXPECT_GE(top, 4);
  view->SetVPos(3);
  EXPECT_EQ(edit->y(), top - 30);
  EXPECT_EQ(QuireQt::WidgetTag(edit), top - 30);
  // A reload while scrolled shows the new page from its top-left corner.
  view->SetHPos(0);
  Load("Name: <COMPONENT NAME=EDIT1></COMPONENT>" + Lines(40, "line<BR>"));
  EXPECT_EQ(view->GetVPos(), 0);
  EXPECT_EQ(edit->y(), top);
  EXPECT_EQ(view->VertBar()->value(), 0);
}

TEST_F(PageViewTest, TheViewItselfAndItsAncestorsAreNeverEmbedded) {
  form->setObjectName("Form1");
  const QRect geometry = view->geometry();
  Load("<COMPONENT NAME=view></COMPONENT><COMPONENT NAME=Form1></COMPONENT>");
  EXPECT_EQ(view->geometry(), geometry);
}

TEST_F(PageViewTest, ComponentNotFoundSuppliesAWidget) {
  std::string asked;
  QPushButton* made = nullptr;
  view->SetOnComponentNotFound([&](THTMLScrollView* sender, const std::string& name, QWidget*& component) {
    EXPECT_EQ(sender, view);
    EXPECT_EQ(component, nullptr);
    asked = name;
    made = new QPushButton("Go", view);
    made->resize(75, 25);
    component = made;
  });
  Load("<COMPONENT NAME=Missing></COMPONENT>");
  EXPECT_EQ(asked, "MISSING");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->pos(), QPoint(4, 4));
  // A handler that offers the view itself or its form gets nothing embedded.
  view->SetOnComponentNotFound([&](THTMLScrollView*, const std::string& name, QWidget*& component) {
    component = name == "SELF" ? static_cast<QWidget*>(view) : form.get();
  });
  const QRect geometry = view->geometry();
  Load("<COMPONENT NAME=Self></COMPONENT><COMPONENT NAME=Form></COMPONENT>");
  EXPECT_EQ(view->geometry(), geometry);
  EXPECT_EQ(Quire::ElementAs<Quire::THTMLVCLControl>(Quire::PageRootOf(*view)->GetElement(0))->Control,
            nullptr);
  // A destroyed widget is left alone by the next layout.
  delete made;
  SetClientSize(280, 200);
  SUCCEED();
}

TEST_F(PageViewTest, WithoutAPageTheViewShowsItsColour) {
  view->SetColorValue(QColor(10, 200, 30));
  Show();
  const QImage image = Grab();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 200, 30));
  EXPECT_EQ(image.pixelColor(299, 199), QColor(10, 200, 30));
}

// The first element of kind T in the tree, and the page position of its box.
template <class T>
const T* Find(const THTMLGroup& group, int originX, int originY, QPoint& at) {
  const auto [x, y] = group.ContentOrigin(originX, originY);
  const int cx = int(x), cy = int(y);
  for (const auto& element : group.GetElements()) {
    if (auto* found = dynamic_cast<const T*>(element.get())) {
      at = QPoint(cx + found->Left, cy + found->Top);
      return found;
    }
    if (const THTMLGroup* child = Quire::ElementAs<Quire::THTMLGroup>(*element))
      if (const T* found = Find<T>(*child, cx, cy, at)) return found;
  }
  return nullptr;
}

TEST_F(PageViewTest, PaintsBackgroundTableBorderAndRuleWhereTheLayoutPutsThem) {
  view->SetColorValue(QColor(0x20, 0x40, 0x60));
  Load("<TABLE BORDER=1 BGCOLOR=#FFFF00><TR><TD>cell</TD></TR></TABLE><HR COLOR=#FF0000>");
  Show();
  THTMLGroup* root = Quire::PageRootOf(*view);
  ASSERT_NE(root, nullptr);
  QPoint t, r;
  const THTMLTable* table = Find<THTMLTable>(*root, 0, 0, t);
  const THTMLHRLine* rule = Find<THTMLHRLine>(*root, 0, 0, r);
  ASSERT_TRUE(table && rule);
  const QImage image = Grab();
  const QColor page(0x20, 0x40, 0x60);
  // The root's background is the view's colour taken at load time.
  EXPECT_EQ(image.pixelColor(1, 1), page);
  EXPECT_EQ(image.pixelColor(299, 199), page);
  // The table's raised border: light top-left edge, dark bottom-right edge, nothing outside.
  const int right = t.x() + table->Extent.x - 1, bottom = t.y() + table->Extent.y - 1;
  EXPECT_EQ(image.pixelColor(t.x(), t.y() + 2), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(t.x() + 2, t.y()), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(right, t.y() + 2), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(t.x() + 2, bottom), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(t.x() - 1, t.y() + 2), page);
  EXPECT_EQ(image.pixelColor(right + 1, t.y() + 2), page);
  // A flat red rule two rows deep, 6 and 7 pixels below the rule's top, across its width.
  const int last = r.x() + rule->Extent.x - 1;
  for (int x : {r.x(), r.x() + rule->Extent.x / 2, last}) {
    EXPECT_EQ(image.pixelColor(x, r.y() + 6), QColor(255, 0, 0)) << x;
    EXPECT_EQ(image.pixelColor(x, r.y() + 7), QColor(255, 0, 0)) << x;
    EXPECT_EQ(image.pixelColor(x, r.y() + 5), page) << x;
    EXPECT_EQ(image.pixelColor(x, r.y() + 8), page) << x;
  }
  EXPECT_EQ(image.pixelColor(last + 1, r.y() + 6), page);
  // Scrolled by one step, the same pixels sit ten rows higher.
  view->UpdateScrollBars(view->GetPageWidth(), 100);
  view->SetVPos(1);
  QApplication::processEvents();
  const QImage scrolled = Grab();
  EXPECT_EQ(scrolled.pixelColor(r.x(), r.y() - 4), QColor(255, 0, 0));
  EXPECT_EQ(scrolled.pixelColor(right, t.y() + 2), QColor(0x80, 0x80, 0x80));  // page row t.y() + 12
  EXPECT_EQ(scrolled.pixelColor(t.x() + 2, bottom - 10), QColor(0x80, 0x80, 0x80));
}

TEST_F(PageViewTest, AHugeAreaIsPaintedWhole) {
  view->SetColorValue(QColor(255, 255, 255));
  view->resize(3200, 3200);
  Load(Lines(200, "word<BR>") + "<HR COLOR=#FF0000>");
  // Painted in bands of a few million pixels: every row of every band must arrive.
  QImage target(3001, 3001, QImage::Format_RGB32);
  target.fill(Qt::black);
  {
    QPainter painter(&target);
    view->PaintInto(painter, QRect(0, 0, 3000, 3000));
  }
  int textRows = 0;
  for (int y = 0; y < 3001; ++y) {
    ASSERT_NE(target.pixelColor(2999, y), QColor(Qt::black)) << "row " << y << " was not painted";
    if (target.pixelColor(4 + 10, y) != QColor(255, 255, 255)) ++textRows;
  }
  EXPECT_GT(textRows, 1000);  // the glyph boxes of the words down the left edge
}

TEST_F(PageViewTest, ResetFreesThePage) {
  Load("words");
  view->Reset();
  EXPECT_EQ(Quire::PageRootOf(*view), nullptr);
  view->FormatPage(true);
  EXPECT_EQ(view->GetPageWidth(), 0);
  EXPECT_EQ(view->GetLastVStep(), 0);
}

}  // namespace
