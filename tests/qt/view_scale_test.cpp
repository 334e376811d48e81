// Scrolling at fractional device pixel ratios: what reaches the screen after any scroll is
// exactly what a full repaint puts there, with no seam where moved pixels meet painted ones.
// The ratio is fixed when the application starts, so each ratio runs in a process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "platform/TextMeasure.h"
#include "support/qt/FormFixture.h"
#include "view/Vellum.h"

namespace {

// Before QApplication exists (static initialisation runs before main).
const char* const ChildScale = std::getenv("VELLUM_TEST_SCALE");
const bool Scaled = ChildScale && (setenv("QT_SCALE_FACTOR", ChildScale, 1), true);

// What the screen shows of `widget`'s window, from the backing store.
QImage OnScreen(QWidget& window, const QRect& logical) {
  QApplication::processEvents();
  const QImage shot =
      window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = shot.devicePixelRatio();
  // Whole device pixels inside the logical area only: the edge pixels belong to the bars too.
  const QRect device(qCeil(logical.left() * dpr), qCeil(logical.top() * dpr),
                     qFloor(logical.width() * dpr) - 1, qFloor(logical.height() * dpr) - 1);
  return shot.copy(device);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    int row = 0;
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++row;
    count += row;
  }
  return count;
}

TEST(ScaledScrolling, ScrollingPaintsWhatAFullRepaintPaints) {
  QWidget form;
  form.resize(420, 320);
  auto* vellum = new Quire::TVellum(&form);
  vellum->setFont(QFont("Arial", 10));
  VellumTest::SetClientSize(*vellum, 301, 203);  // odd sizes: edges between device pixels
  QStringList lines{"<TABLE BORDER=1 CELLPADDING=3>"};
  for (int i = 0; i < 40; ++i)
    lines << QString("<TR><TD BGCOLOR=#%1>row %2</TD><TD>wide cell of text %2 and some more words</TD></TR>")
                 .arg(i % 2 ? "E0E0FF" : "FFE0E0")
                 .arg(i);
  lines << "</TABLE><HR COLOR=#00A000>";
  vellum->SetHTML(lines);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  if (ChildScale) {
    ASSERT_TRUE(Scaled);
    ASSERT_DOUBLE_EQ(vellum->devicePixelRatioF(), std::atof(ChildScale));
  }
  const QRect client(vellum->mapTo(&form, QPoint(0, 0)), vellum->ClientRect().size());

  struct TStep {
    bool Vertical;
    int To;
  };
  // Steps of one, several and back; pixel steps to the side, odd and even.
  const TStep steps[] = {{true, 1},  {true, 2},  {true, 5},  {true, 4},   {false, 1},
                         {false, 4}, {false, 3}, {true, 13}, {false, 40}, {true, 12}};
  for (const TStep& step : steps) {
    if (step.Vertical)
      vellum->SetVPos(step.To);
    else
      vellum->SetHPos(step.To);
    const QImage scrolled = OnScreen(form, client);
    vellum->Viewport()->repaint();
    const QImage full = OnScreen(form, client);
    EXPECT_EQ(DifferingPixels(scrolled, full), 0)
        << (step.Vertical ? "vertical " : "horizontal ") << step.To << " at " << vellum->devicePixelRatioF();
  }
}

// The same in a process per ratio.
TEST(ScaledScrolling, AtEveryDevicePixelRatio) {
  if (ChildScale) GTEST_SKIP() << "run by the parent";
  for (const char* scale : {"1.25", "1.5", "1.75", "2"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELLUM_TEST_SCALE", scale);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScaledScrolling.ScrollingPaintsWhatAFullRepaintPaints"});
    ASSERT_TRUE(child.waitForFinished(60000)) << scale;
    EXPECT_EQ(child.exitCode(), 0) << scale << "\n" << child.readAll().toStdString();
  }
}

}  // namespace
