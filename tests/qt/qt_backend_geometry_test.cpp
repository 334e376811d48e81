// Geometry a page writes into a widget, through whichever property, stays within the page
// bounds: positions -10000 .. 10000, each side 0 .. 10000, a size at most 4096 x 4096 pixels
// (the side written last gives way); the layout's own positions only keep clear of the int range.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "layout/VCLControl.h"
#include "platform/Controls.h"
#include "platform/Variant.h"
#include "qt/QtControls.h"
#include "qt/WidgetGeometry.h"
#include "support/CaseName.h"

namespace {

using Platform::Variant;

struct TProp {
  std::string Name;
  std::string Value;
};

struct TGeometryCase {
  const char* Name;
  std::vector<TProp> Props;  // written in order to a 75 x 25 button at (0, 0)
  QRect Expected;
};

class PageGeometry : public ::testing::TestWithParam<TGeometryCase> {};

TEST_P(PageGeometry, IsHeldToThePageBounds) {
  const TGeometryCase& c = GetParam();
  QWidget form;
  auto* button = new QPushButton(&form);
  button->setGeometry(0, 0, 75, 25);
  QuireQt::TQtComponents components;
  Platform::TControl* control = components.Wrap(button);
  for (const TProp& p : c.Props) Quire::SetPropertyPath(control, p.Name, Variant::FromText(p.Value));
  EXPECT_EQ(button->geometry(), c.Expected);
  // Read back as the widget holds it, through 64 bits: no edge wrapped.
  EXPECT_EQ(control->GetLeft(), c.Expected.x());
  EXPECT_EQ(control->GetWidth(), c.Expected.width());
  EXPECT_EQ(int64_t(button->geometry().right()), int64_t(c.Expected.x()) + c.Expected.width() - 1);
}

// 4096 * 4096 / 10000 = 1677: the second side of a 10000-wide widget.
INSTANTIATE_TEST_SUITE_P(
    Writes, PageGeometry,
    ::testing::Values(
        TGeometryCase{"HugeSize", {{"Width", "30000"}, {"Height", "30000"}}, QRect(0, 0, 10000, 1677)},
        TGeometryCase{"HeightFirst", {{"Height", "100000"}, {"Width", "20000"}}, QRect(0, 0, 1677, 10000)},
        TGeometryCase{"TallestInt", {{"Height", "2147483647"}}, QRect(0, 0, 75, 10000)},
        TGeometryCase{"NegativeSize", {{"Width", "-5"}, {"Height", "-2147483648"}}, QRect(0, 0, 0, 0)},
        TGeometryCase{"PlainSizeKept", {{"Width", "640"}, {"Height", "480"}}, QRect(0, 0, 640, 480)},
        TGeometryCase{
            "FarPosition", {{"Left", "2147483647"}, {"Top", "2147483647"}}, QRect(10000, 10000, 75, 25)},
        TGeometryCase{
            "FarNegative", {{"Left", "-2147483648"}, {"top", "-99999"}}, QRect(-10000, -10000, 75, 25)},
        // Qt grows a widget to its minimum: the minimum is a size too.
        TGeometryCase{
            "Minimums", {{"minimumWidth", "30000"}, {"minimumHeight", "30000"}}, QRect(0, 0, 10000, 1677)},
        TGeometryCase{"SmallMaximumShrinks", {{"maximumWidth", "5"}}, QRect(0, 0, 5, 25)},
        TGeometryCase{
            "HugeMaximumIsNoCost", {{"maximumWidth", "30000"}, {"Width", "400"}}, QRect(0, 0, 400, 25)}),
    VellumTest::CaseName);

TEST(PageGeometry, MaximumsAndOtherIntsReadBack) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  QuireQt::TQtComponents components;
  Platform::TControl* control = components.Wrap(edit);
  Quire::SetPropertyPath(control, "maximumWidth", Variant::FromText("30000"));
  EXPECT_EQ(edit->maximumWidth(), 10000);
  // Not geometry: left as written.
  Quire::SetPropertyPath(control, "maxLength", Variant::FromText("30000"));
  EXPECT_EQ(edit->maxLength(), 30000);
}

TEST(PageGeometry, SizesPointsAndRectanglesOfAnyProperty) {
  QWidget widget;
  widget.resize(75, 25);
  const QMetaObject& meta = QWidget::staticMetaObject;
  auto bounded = [&](const char* name, QVariant v) {
    QuireQt::BoundGeometryWrite(widget, meta.property(meta.indexOfProperty(name)), v);
    return v;
  };
  EXPECT_EQ(bounded("minimumSize", QSize(30000, 30000)).toSize(), QSize(10000, 1677));
  EXPECT_EQ(bounded("maximumSize", QSize(16777215, 16777215)).toSize(), QSize(10000, 10000));
  EXPECT_EQ(bounded("pos", QPoint(INT32_MAX, INT32_MIN)).toPoint(), QPoint(10000, -10000));
  EXPECT_EQ(bounded("geometry", QRect(-20000, 5, 30000, 2000)).toRect(), QRect(-10000, 5, 10000, 1677));
  EXPECT_EQ(bounded("geometry", QRect(QPoint(INT32_MAX - 1, 0), QPoint(INT32_MIN, 10))).toRect(),
            QRect(10000, 0, 0, 11));
}

// A style sheet sizes the widget when it is polished, and a later polish may do it again: what
// a page wrote to stays held, what no page wrote to is left as the form made it.
TEST(PageGeometry, StyleSheetsAndLaterGrowthAreHeld) {
  QWidget form;
  auto* written = new QPushButton(&form);
  auto* untouched = new QPushButton(&form);
  form.show();
  QuireQt::TQtComponents components;
  Platform::TControl* control = components.Wrap(written);
  components.Wrap(untouched);
  Quire::SetPropertyPath(control, "styleSheet",
                         Variant::FromText("QPushButton { min-width: 30000px; min-height: 30000px }"));
  EXPECT_EQ(written->size(), QSize(10000, 1677));
  EXPECT_EQ(control->GetHeight(), 1677);
  written->setMinimumSize(20000, 20000);
  EXPECT_EQ(written->size(), QSize(10000, 1677));
  untouched->setMinimumSize(12000, 300);
  EXPECT_EQ(untouched->size(), QSize(12000, 300));
}

TEST(PageGeometry, LayoutPositionsStayExactButClearOfOverflow) {
  QWidget form;
  auto* button = new QPushButton(&form);
  button->resize(75, 25);
  QuireQt::TQtComponents components;
  Platform::TControl* control = components.Wrap(button);
  control->SetLeft(250000);  // a far page position, kept for the scroller to move back
  EXPECT_EQ(button->x(), 250000);
  control->SetLeft(INT32_MAX);
  control->SetTop(INT32_MIN);
  EXPECT_EQ(button->x(), 1 << 30);
  EXPECT_EQ(button->y(), -(1 << 30));
  EXPECT_EQ(control->GetWidth(), 75);
}

}  // namespace
