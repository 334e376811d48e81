// The scrolling window: bar ranges and clamping, scroll codes, keys, bar actions, child
// widgets that keep their page top in Tag, and pixel scrolling that repaints only the strip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "qt/QtControls.h"
#include "support/qt/FormFixture.h"
#include "view/PaneScroller.h"
#include "view/PaneScroller_p.h"

using namespace Quire;

namespace {

// Records what it is asked to paint.
class TRecordingScroller : public TPaneScroller {
 public:
  // The parent widget owns the scroller, as with other Qt children, so tests create it with new
  // and don't delete it.
  explicit TRecordingScroller(QWidget* parent) : TPaneScroller(parent) {}
  // The fields themselves, to set up and check the window's own state, and its message handlers.
  TPaneScrollerPrivate& State = *TPaneScrollerPrivate::Get(this);
  // These references are bound in declaration order, so State has to stay above them. They alias
  // the scroller's live state: writing through one bypasses the setters, with no clamping, no
  // repaint and no update of the bars.
  int32_t& HPos = State.HPos;
  int32_t& LastVStep = State.LastVStep;
  int32_t& PageWidth = State.PageWidth;
  bool& Tracking = State.Tracking;
  int32_t& VPos = State.VPos;
  bool& VScrollVisible = State.VScrollVisible;
  int32_t& VStep = State.VStep;
  // The handlers are called directly, so a test can pass a code and thumb position that no bar has
  // produced.
  void WMHScroll(int32_t code, int32_t thumbPos) { State.WMHScroll(code, thumbPos); }
  void WMVScroll(int32_t code, int32_t thumbPos) { State.WMVScroll(code, thumbPos); }
  bool WMKeyDown(int key) { return State.WMKeyDown(key); }
  // Clip rectangles in the order they were painted. The list only grows, so a test clears it just
  // before the action it wants to observe.
  std::vector<QRect> Painted;

 protected:
  // The clip is logged first and the base class still paints, because the placeholder test looks
  // at the pixels that painting leaves.
  void Paint(QPainter& painter, const QRect& clip) override {
    Painted.push_back(clip);
    TPaneScroller::Paint(painter, clip);
  }
};

// Gives each test a scroller with a 200 x 100 client area inside a larger form. The expected
// numbers below rest on that size: with a VStep of 10 pixels, ten steps fit in the height.
class PaneScrollerTest : public ::testing::Test {
 protected:
  // The form stays hidden here, so a test can look at or alter the state before the creation step
  // runs.
  void SetUp() override {
    form = std::make_unique<QWidget>();
    form->resize(400, 300);
    scroller = new TRecordingScroller(form.get());
    VellumTest::SetClientSize(*scroller, 200, 100);
  }
  // Showing paints the whole window, so the log is emptied afterwards and holds only what the test
  // itself causes.
  void Show() {
    VellumTest::ShowSettled(*form);
    scroller->Painted.clear();
  }

  std::unique_ptr<QWidget> form;
  // Not owned: the form deletes it as its child.
  TRecordingScroller* scroller = nullptr;
};

TEST_F(PaneScrollerTest, CreationStepSetsStepsAndPositionsOnce) {
  EXPECT_EQ(scroller->VStep, 0);
  EXPECT_TRUE(scroller->Tracking);
  EXPECT_TRUE(scroller->VScrollVisible);
  EXPECT_TRUE(scroller->GetTabStop());
  // Values that creation must overwrite. If the step did not run on first show, VStep would stay 1
  // and VPos 5.
  scroller->VStep = 1;
  scroller->VPos = 5;
  Show();
  EXPECT_EQ(scroller->VStep, 10);
  EXPECT_EQ(scroller->VPos, 0);
  EXPECT_EQ(scroller->ClientWidth(), 200);
  EXPECT_EQ(scroller->ClientHeight(), 100);
  EXPECT_EQ(scroller->PageWidth, 200);
  EXPECT_EQ(scroller->LastVStep, 10);
  // A second show is not a second creation.
  scroller->VStep = 4;
  // A repeated creation would set VStep back to 10, so the 4 planted above tells the two cases
  // apart.
  form->hide();
  form->show();
  EXPECT_EQ(scroller->VStep, 4);
}

TEST_F(PaneScrollerTest, RangesFollowTheWindowSystemRules) {
  // Runs the creation step without showing the form; VStep is 10 from here on, which the page size
  // below depends on.
  scroller->HandleNeeded();
  // The first argument is the page width in pixels, the second the last vertical step. The last
  // position is Max - Page + 1: 30 - 10 + 1 = 21 down and 499 - 200 + 1 = 300 across.
  scroller->UpdateScrollBars(500, 30);
  const TScrollInfo& v = scroller->VertInfo();
  const TScrollInfo& h = scroller->HorzInfo();
  // Vertical: max is the last step itself, page = client height div VStep.
  EXPECT_EQ(v.Max, 30);
  EXPECT_EQ(v.Page, 10);
  EXPECT_EQ(v.LastPos(), 21);
  EXPECT_EQ(scroller->GetVScrollMax(), 21);
  // Horizontal: max is the width minus one, page the client width.
  EXPECT_EQ(h.Max, 499);
  EXPECT_EQ(h.Page, 200);
  EXPECT_EQ(h.LastPos(), 300);
  // The Qt bars show the same ranges.
  EXPECT_EQ(scroller->VertBar()->maximum(), 21);
  EXPECT_EQ(scroller->VertBar()->pageStep(), 10);
  EXPECT_EQ(scroller->HorzBar()->maximum(), 300);
  EXPECT_TRUE(scroller->VertBar()->isEnabled());
  EXPECT_TRUE(scroller->HorzBar()->isEnabled());

  // A page that fits: the bars stay, disabled.
  scroller->UpdateScrollBars(150, 9);
  EXPECT_FALSE(scroller->VertBar()->isEnabled());
  EXPECT_FALSE(scroller->HorzBar()->isEnabled());
  EXPECT_FALSE(scroller->VertBar()->isHidden());
  EXPECT_FALSE(scroller->HorzBar()->isHidden());
  EXPECT_EQ(scroller->VertInfo().Page, 10);  // held to the range Max - Min + 1

  // No page: a horizontal range that cannot scroll (max -1 becomes 0..0).
  scroller->UpdateScrollBars(0, 0);
  EXPECT_EQ(scroller->HorzInfo().Min, 0);
  EXPECT_EQ(scroller->HorzInfo().Max, 0);
  EXPECT_FALSE(scroller->HorzInfo().CanScroll());
  // With the range at 0..0, a request for any other position has to end at 0.
  scroller->SetHPos(50);
  EXPECT_EQ(scroller->HPos, 0);
}

TEST_F(PaneScrollerTest, PositionsAreClampedByTheBar) {
  scroller->HandleNeeded();
  scroller->UpdateScrollBars(500, 30);
  struct Case {
    bool vertical;
    int32_t request;
    int32_t expected;
  };
  // The limits are 21 down and 300 across, as 30 steps and 500 pixels give. The INT32 extremes
  // check that clamping does not overflow on the way.
  const Case cases[] = {{true, -5, 0},  {true, 15, 15},    {true, 1000, 21},    {true, INT32_MIN, 0},
                        {false, -1, 0}, {false, 123, 123}, {false, 10000, 300}, {false, INT32_MAX, 300}};
  for (const Case& c : cases) {
    if (c.vertical) {
      scroller->SetVPos(c.request);
      EXPECT_EQ(scroller->VPos, c.expected) << "SetVPos(" << c.request << ")";
      // The field and the Qt bar must agree after each request, including the clamped ones.
      EXPECT_EQ(scroller->VertBar()->value(), c.expected);
    } else {
      scroller->SetHPos(c.request);
      EXPECT_EQ(scroller->HPos, c.expected) << "SetHPos(" << c.request << ")";
      EXPECT_EQ(scroller->HorzBar()->value(), c.expected);
    }
  }
  // ScrollTo takes page pixels: 157 div 10.
  scroller->ScrollTo(157);
  EXPECT_EQ(scroller->GetVScrollPos(), 15);
  // A smaller page leaves the field alone until the next scroll clamps it.
  scroller->UpdateScrollBars(500, 12);
  EXPECT_EQ(scroller->VPos, 15);
  // The last position is now 12 - 10 + 1 = 3. The request equals the field, yet it must still be
  // clamped, so a shortcut for "already there" may only compare after clamping.
  scroller->SetVScrollPos(scroller->VPos);
  EXPECT_EQ(scroller->VPos, 3);
}

TEST_F(PaneScrollerTest, ScrollCodes) {
  scroller->HandleNeeded();
  scroller->UpdateScrollBars(1000, 100);  // vertical 0..91, horizontal 0..800
  // The thumb value matters only for the two thumb codes; the other rows pass 0.
  struct Case {
    const char* name;
    bool vertical;
    int32_t code;
    int32_t thumb;
    bool tracking;
    int32_t expected;  // from position 40 (both bars)
  };
  // Sideways a line is VStep, 10 pixels, and a page is 100, so page left from 40 asks for -60 and
  // stops at 0. Bottom asks for 100 and stops at 91; right asks for 1000 and stops at 800. A thumb
  // position counts even when tracking is off, a thumb track does not.
  const Case cases[] = {
      {"line up", true, SB_LINEUP, 0, true, 39},
      {"line down", true, SB_LINEDOWN, 0, true, 41},
      {"page up", true, SB_PAGEUP, 0, true, 30},
      {"page down", true, SB_PAGEDOWN, 0, true, 50},
      {"thumb position", true, SB_THUMBPOSITION, 77, false, 77},
      {"thumb track", true, SB_THUMBTRACK, 77, true, 77},
      {"thumb track, not tracking", true, SB_THUMBTRACK, 77, false, 40},
      {"top", true, SB_TOP, 0, true, 0},
      {"bottom: last step, clamped", true, SB_BOTTOM, 0, true, 91},
      {"end scroll", true, SB_ENDSCROLL, 0, true, 40},
      {"unknown code", true, 42, 0, true, 40},
      {"line left: one VStep", false, SB_LINELEFT, 0, true, 30},
      {"line right", false, SB_LINERIGHT, 0, true, 50},
      {"page left: ten VSteps", false, SB_PAGELEFT, 0, true, 0},
      {"page right", false, SB_PAGERIGHT, 0, true, 140},
      {"h thumb position", false, SB_THUMBPOSITION, 500, false, 500},
      {"h thumb track, not tracking", false, SB_THUMBTRACK, 500, false, 40},
      {"left", false, SB_LEFT, 0, true, 0},
      {"right: the page width, clamped", false, SB_RIGHT, 0, true, 800},
      {"h end scroll", false, SB_ENDSCROLL, 0, true, 40},
  };
  for (const Case& c : cases) {
    // Each row sets the tracking flag and both positions anew, so no row depends on the one before
    // it.
    scroller->SetTracking(c.tracking);
    scroller->SetVPos(40);
    scroller->SetHPos(40);
    if (c.vertical) {
      scroller->WMVScroll(c.code, c.thumb);
      EXPECT_EQ(scroller->VPos, c.expected) << c.name;
      // A code for one bar must leave the other axis where it was.
      EXPECT_EQ(scroller->HPos, 40) << c.name;
    } else {
      scroller->WMHScroll(c.code, c.thumb);
      EXPECT_EQ(scroller->HPos, c.expected) << c.name;
      EXPECT_EQ(scroller->VPos, 40) << c.name;
    }
  }
}

TEST_F(PaneScrollerTest, KeysScrollAndArrowsStayWithTheControl) {
  // A second widget that can take the focus. Without it, an arrow key that wrongly moved the focus
  // would have nowhere to go and the test would not notice.
  auto* other = new QLineEdit(form.get());
  other->move(0, 250);
  Show();
  scroller->UpdateScrollBars(1000, 100);
  // A widget has the focus only in an active window, so this comes after Show().
  scroller->setFocus();
  ASSERT_TRUE(scroller->hasFocus());
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t v, h;  // from (40, 40)
  };
  // Up and Down move one step, Left and Right 10 pixels. Shift and Control do not change what Down
  // and Home do, and a letter key scrolls nothing.
  const Case cases[] = {
      {Qt::Key_PageDown, Qt::NoModifier, 50, 40}, {Qt::Key_PageUp, Qt::NoModifier, 30, 40},
      {Qt::Key_End, Qt::NoModifier, 91, 40},      {Qt::Key_Home, Qt::NoModifier, 0, 40},
      {Qt::Key_Left, Qt::NoModifier, 40, 30},     {Qt::Key_Right, Qt::NoModifier, 40, 50},
      {Qt::Key_Up, Qt::NoModifier, 39, 40},       {Qt::Key_Down, Qt::NoModifier, 41, 40},
      {Qt::Key_Down, Qt::ShiftModifier, 41, 40},  {Qt::Key_Home, Qt::ControlModifier, 0, 40},
      {Qt::Key_A, Qt::NoModifier, 40, 40},
  };
  for (const Case& c : cases) {
    scroller->SetVPos(40);
    scroller->SetHPos(40);
    QTest::keyClick(scroller, c.key, c.modifiers);
    EXPECT_EQ(scroller->VPos, c.v) << "key " << c.key;
    EXPECT_EQ(scroller->HPos, c.h) << "key " << c.key;
    EXPECT_TRUE(scroller->hasFocus()) << "key " << c.key;
  }
  // Tab still moves the focus on.
  QTest::keyClick(scroller, Qt::Key_Tab);
  EXPECT_TRUE(other->hasFocus());
}

TEST_F(PaneScrollerTest, BarActionsAndDragsBecomeScrollCodes) {
  Show();
  scroller->UpdateScrollBars(1000, 100);
  QScrollBar* bar = scroller->VertBar();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(scroller->VPos, 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(scroller->VPos, 11);  // a page is ten steps, whatever the bar's page
  // The bar's maximum is 91, the last position for 100 steps with ten in view.
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(scroller->VPos, 91);
  EXPECT_EQ(bar->value(), 91);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(scroller->VPos, 0);
  scroller->HorzBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(scroller->HPos, 10);

  // Dragging the thumb: followed while tracking...
  bar->setSliderDown(true);
  bar->setSliderPosition(30);
  EXPECT_EQ(scroller->VPos, 30);
  bar->setSliderDown(false);
  EXPECT_EQ(scroller->VPos, 30);
  // ...and only taken on release when not.
  scroller->SetTracking(false);
  // While the slider is held, the bar's position runs ahead of the scroller's: VPos stays 30 with
  // the thumb at 60, and the release is what hands the 60 over.
  bar->setSliderDown(true);
  bar->setSliderPosition(60);
  EXPECT_EQ(scroller->VPos, 30);
  bar->setSliderDown(false);
  EXPECT_EQ(scroller->VPos, 60);
  // The field alone decides, however it was set.
  scroller->Tracking = false;
  bar->setSliderDown(true);
  bar->setSliderPosition(65);
  EXPECT_EQ(scroller->VPos, 60);
  bar->setSliderDown(false);
  EXPECT_EQ(scroller->VPos, 65);
  scroller->Tracking = true;
  bar->setSliderDown(true);
  bar->setSliderPosition(20);
  EXPECT_EQ(scroller->VPos, 20);
  bar->setSliderDown(false);
  // The wheel over the page turns the vertical bar.
  scroller->SetVPos(40);
  // An angle of -120 is one notch towards the user. How many lines a notch turns is a desktop
  // setting, so only the direction is checked.
  QWheelEvent wheel(QPointF(50, 50), scroller->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(scroller, &wheel);
  EXPECT_GT(scroller->VPos, 40);
  EXPECT_EQ(scroller->VertBar()->value(), scroller->VPos);
  // A value set on the bar from outside is a thumb position.
  bar->setValue(70);
  EXPECT_EQ(scroller->VPos, 70);
}

// A touchpad sends pixels and a fine wheel parts of a notch: both add up into steps (across, into
// pixels) instead of being dropped. The bars' page steps are what a click beside the thumb does.
TEST_F(PaneScrollerTest, TouchpadPixelsAndPartialNotchesAccumulate) {
  scroller->HandleNeeded();
  scroller->UpdateScrollBars(1000, 100);
  // At 160 pixels sixteen steps are in view, so the bar's page step of 10 checked below cannot be
  // confused with the number of visible steps.
  VellumTest::SetClientSize(*scroller, 200, 160);
  scroller->UpdateScrollBars(1000, 100);
  // Sends one event straight to the scroller. A null pixel delta stands for an ordinary wheel,
  // which reports only the angle.
  const auto wheel = [&](QPoint pixels, QPoint angle) {
    QWheelEvent event(QPointF(50, 50), scroller->mapToGlobal(QPointF(50, 50)), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(scroller, &event);
  };
  ASSERT_EQ(scroller->VStep, 10);
  // Three times 4 is 12 pixels: one step of 10, with 2 carried over to the next event.
  for (int i = 0; i < 3; ++i) wheel(QPoint(0, -4), QPoint(0, -4));  // 12 pixels down
  EXPECT_EQ(scroller->VPos, 1);
  wheel(QPoint(0, -8), QPoint(0, -8));  // 2 left over + 8
  EXPECT_EQ(scroller->VPos, 2);
  // Three pixels are less than a step, so the position holds.
  wheel(QPoint(0, 3), QPoint(0, 3));  // back up: a new direction starts afresh
  EXPECT_EQ(scroller->VPos, 2);
  // Read from the application because the user can change it; a fixed 3 would fail on some
  // desktops.
  const int lines = QApplication::wheelScrollLines();
  // Four times -30 make one full notch of -120, which is worth `lines` steps.
  for (int i = 0; i < 4; ++i) wheel(QPoint(), QPoint(0, -30));  // four quarter notches
  EXPECT_EQ(scroller->VPos, 2 + lines);
  // Sideways there is no step to fill, so all 7 pixels count at once.
  wheel(QPoint(-7, 0), QPoint(-7, 0));  // across, in pixels
  EXPECT_EQ(scroller->HPos, 7);
  // Two halves make a notch, and each line is 10 pixels across: with 3 lines, HPos goes from 7 to
  // 37.
  for (int i = 0; i < 2; ++i) wheel(QPoint(), QPoint(-60, 0));
  EXPECT_EQ(scroller->HPos, 7 + lines * 10);

  EXPECT_EQ(scroller->VertBar()->pageStep(), 10);
  EXPECT_EQ(scroller->HorzBar()->pageStep(), 100);
  const int32_t v = scroller->VPos, h = scroller->HPos;
  scroller->VertBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  scroller->HorzBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(scroller->VPos, v + scroller->VertBar()->pageStep());
  EXPECT_EQ(scroller->HPos, h + scroller->HorzBar()->pageStep());
}

TEST_F(PaneScrollerTest, ChildrenKeepTheirPageTopInTag) {
  scroller->HandleNeeded();
  scroller->UpdateScrollBars(1000, 100);
  // Tag holds the child's exact top relative to the window, while the widget's own y is that value
  // held within -10000..10000. Scrolling shifts the Tag and derives y from it.
  struct Child {
    int32_t tag;
    int32_t tagAfter;  // after scrolling down 3 steps
    int32_t topAfter;
  };
  // Three steps are 30 pixels. 25030 becomes 25000 and y stays at the limit of 10000; 10020
  // becomes 9990, back inside the limit, so y follows exactly.
  const Child table[] = {{50, 20, 20}, {25030, 25000, 10000}, {-19970, -20000, -10000}, {10020, 9990, 9990}};
  std::vector<QWidget*> children;
  for (const Child& c : table) {
    auto* w = new QWidget(scroller->Viewport());
    QuireQt::SetWidgetTag(w, c.tag);
    w->move(7, Platform::ClampChildTop(c.tag));
    children.push_back(w);
  }
  scroller->SetVPos(3);
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(QuireQt::WidgetTag(children[i]), table[i].tagAfter) << i;
    EXPECT_EQ(children[i]->y(), table[i].topAfter) << i;
    EXPECT_EQ(children[i]->x(), 7) << i;
  }
  // Back again: the exact top comes back from Tag.
  scroller->SetVPos(0);
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(QuireQt::WidgetTag(children[i]), table[i].tag) << i;
    EXPECT_EQ(children[i]->y(), Platform::ClampChildTop(table[i].tag)) << i;
  }
  // Horizontal scrolling moves Left only; the bars never move.
  const QRect vbar = scroller->VertBar()->geometry();
  // Left has no stored exact value in this test: it simply shifts, from 7 to -18.
  scroller->SetHPos(25);
  EXPECT_EQ(children[0]->x(), 7 - 25);
  EXPECT_EQ(children[0]->y(), 50);
  EXPECT_EQ(scroller->VertBar()->geometry(), vbar);

  // UpdateChildren puts Top back from Tag.
  children[1]->move(children[1]->x(), 3);
  scroller->UpdateChildren();
  EXPECT_EQ(children[1]->y(), 10000);
}

TEST_F(PaneScrollerTest, ScrollingRepaintsOnlyTheUncoveredStrip) {
  Show();
  scroller->UpdateScrollBars(1000, 100);
  // Paints still pending from the new ranges are delivered now; otherwise they would land in the
  // log and widen the measured area.
  QApplication::processEvents();
  scroller->Painted.clear();

  scroller->SetVPos(1);
  QApplication::processEvents();
  ASSERT_FALSE(scroller->Painted.empty());
  // One scroll may be painted in several pieces, so the clips are united before their bounds are
  // compared.
  QRegion painted;
  for (const QRect& r : scroller->Painted) painted += r;
  EXPECT_EQ(painted.boundingRect(), QRect(0, 90, 200, 10)) << "one step down uncovers the bottom 10 pixels";

  scroller->Painted.clear();
  // Scrolling 5 pixels right uncovers a strip 5 wide at the right edge, x from 195 to 199, over
  // the full height.
  scroller->SetHPos(5);
  QApplication::processEvents();
  painted = QRegion();
  for (const QRect& r : scroller->Painted) painted += r;
  EXPECT_EQ(painted.boundingRect(), QRect(195, 0, 5, 100));
}

TEST_F(PaneScrollerTest, ARequestForTheCurrentPositionDoesNothing) {
  auto* child = new QWidget(scroller->Viewport());
  child->setGeometry(10, 30, 20, 20);
  // The Tag has to match the child's top of 30 before the first scroll, since scrolling places the
  // child from it.
  QuireQt::SetWidgetTag(child, 30);
  Show();
  scroller->UpdateScrollBars(1000, 100);
  scroller->SetVPos(1);
  scroller->SetHPos(5);
  QApplication::processEvents();
  scroller->Painted.clear();
  const QPoint at = child->pos();
  scroller->SetVPos(1);
  scroller->SetHPos(5);
  // A drag also reports positions that have not changed, and these must be ignored just like the
  // setter calls.
  scroller->WMVScroll(SB_THUMBTRACK, 1);
  QApplication::processEvents();
  EXPECT_TRUE(scroller->Painted.empty());
  EXPECT_EQ(child->pos(), at);
  // One step took 10 off the original 30. Had the repeated requests been applied again, the Tag
  // would have dropped further.
  EXPECT_EQ(QuireQt::WidgetTag(child), 20);
}

TEST_F(PaneScrollerTest, HiddenVerticalBar) {
  scroller->HandleNeeded();
  scroller->SetVScrollVisible(false);
  // Without the bar, its width goes to the client area.
  EXPECT_EQ(scroller->ClientWidth(), scroller->width());
  scroller->UpdateScrollBars(1000, 100);
  EXPECT_TRUE(scroller->VertBar()->isHidden());
  EXPECT_EQ(scroller->VertInfo().Max, 100);  // the range is set all the same
  scroller->SetVPos(5);
  EXPECT_EQ(scroller->VPos, 5);
  // Setting an undeclared name would only create a dynamic property and change nothing, so the
  // checks after it show that the property reaches the scroller's own state.
  scroller->setProperty("VScrollVisible", true);
  EXPECT_FALSE(scroller->VertBar()->isHidden());
  EXPECT_EQ(scroller->ClientWidth(), 200);
  scroller->setProperty("Tracking", false);
  EXPECT_FALSE(scroller->Tracking);
}

TEST_F(PaneScrollerTest, PlaceholderPaintsRedStepNumbersOnTheColour) {
  Show();
  // Grabbing only the client rectangle keeps the bars out of the picture.
  const QImage image = scroller->grab(scroller->ClientRect()).toImage();
  const QColor base = scroller->palette().color(QPalette::Base);
  // Counts pixels in the leftmost 40 columns whose red exceeds green by more than 30, which also
  // accepts the softened edges of the digits. A neutral background has equal channels and does not
  // count.
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < 40; ++x)
      if (image.pixelColor(x, y).red() > image.pixelColor(x, y).green() + 30) ++red;
  EXPECT_GT(red, 0);
  // A point well to the right of the numbers, where the plain base colour must show unchanged.
  EXPECT_EQ(image.pixelColor(150, 50), base);
}

}  // namespace
