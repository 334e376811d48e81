// At a device pixel ratio of 2 the page is painted at the screen's resolution while the layout
// stays in logical pixels. This suite also runs a view with no measuring service chosen, so it
// sees its pages take the screen's metrics.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "layout/Arena.h"
#include "platform/TextMeasure.h"
#include "qt/QtTextMeasurer.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace {

// Before QApplication exists (static initialisation runs before main).
const bool ScaledScreen = (setenv("QT_SCALE_FACTOR", "2", 1), true);

TEST(HiDpiView, AViewsPagesMeasureWithTheScreenMetrics) {
  ASSERT_TRUE(ScaledScreen);
  Quire::TVellum first;
  first.SetHTML(QStringList{"word"});
  ASSERT_NE(Quire::PageRootOf(first), nullptr);
  EXPECT_EQ(&Quire::TElementArena::HostOf(Quire::PageRootOf(first)).Measurer(), &QuireQt::QtTextMeasurer());
}

TEST(HiDpiView, PagesPaintAtTwiceTheResolutionWithCrispRules) {
  QWidget form;
  form.resize(400, 300);
  auto* vellum = new Quire::TVellum(&form);
  VellumTest::SetClientSize(*vellum, 300, 200);
  vellum->SetColor(QColor(0, 0, 255));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_DOUBLE_EQ(vellum->devicePixelRatioF(), 2.0);
  vellum->SetHTML(QStringList{"<HR COLOR=#FF0000>"});
  // The layout is in logical pixels: the page is the client area.
  EXPECT_EQ(Quire::PageRootOf(*vellum)->Extent, (Platform::TPoint{300, 200}));

  const QImage image = vellum->grab(vellum->ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(600, 400));
  // The rule's two logical rows (6 and 7 below its top, at page y 4 + 2) are four device rows,
  // each fully red: no blending with the background at their edges.
  const int x = 2 * 150;
  int red = 0;
  for (int y = 0; y < 60; ++y) {
    const QColor c = image.pixelColor(x, y);
    if (c == QColor(255, 0, 0)) ++red;
    EXPECT_TRUE(c == QColor(255, 0, 0) || c == QColor(0, 0, 255)) << "device row " << y << " is blended";
  }
  EXPECT_EQ(red, 4);
  EXPECT_EQ(image.pixelColor(x, 2 * 10), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(x, 2 * 12 - 1), QColor(255, 0, 0));
}

}  // namespace
