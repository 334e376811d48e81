// A view asked to show load errors (as in a form editor) paints a failed page's message and
// detail where the page would be, until the next good load; a view not asked shows no panel.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "view/LoadErrorPanel.h"
#include "view/Vellum.h"

using Quire::TLoadErrorPanel;

namespace {

class LoadErrorDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    form->resize(420, 320);
    vellum = new Quire::TVellum(form.get());
    vellum->setGeometry(0, 0, 420, 320);
    vellum->setFont(QFont("Liberation Sans", 10));
    vellum->setColor(Qt::white);
    (new QTimer(form.get()))->setObjectName("Timer1");  // found, but not a widget: the load fails
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  QImage Shown() {
    QApplication::processEvents();
    return vellum->Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The rows and the rightmost column of the pixels `match` takes, inside the panel's margins.
  struct TInk {
    int Top = -1, Bottom = -1, Right = -1, Count = 0;
  };
  static TInk InkOf(const QImage& image, const std::function<bool(QColor)>& match) {
    TInk ink;
    for (int y = TLoadErrorPanel::Margin; y < image.height() - TLoadErrorPanel::Margin; ++y)
      for (int x = TLoadErrorPanel::Margin; x < image.width() - TLoadErrorPanel::Margin; ++x) {
        if (!match(image.pixelColor(x, y))) continue;
        if (ink.Top < 0) ink.Top = y;
        ink.Bottom = y;
        ink.Right = std::max(ink.Right, x);
        ++ink.Count;
      }
    return ink;
  }
  static bool Reddish(QColor c) { return c.red() > 120 && c.green() < 90 && c.blue() < 90; }
  static bool Dark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
  static int PanelPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == TLoadErrorPanel::Background;
    return n;
  }

  std::unique_ptr<QWidget> form;
  Quire::TVellum* vellum = nullptr;
};

TEST_F(LoadErrorDisplayTest, AFailedPageShowsItsMessageAndDetailUntilTheNextGoodLoad) {
  vellum->SetShowLoadErrors(true);
  vellum->setHTML(QStringList{"<P>fine</P>"});
  EXPECT_EQ(PanelPixels(Shown()), 0) << "a good page shows as itself";

  vellum->setHTML(QStringList{"<P>before</P>", "<P><COMPONENT NAME=Timer1></COMPONENT></P>"});
  const QString message = vellum->LastError(), detail = vellum->LastErrorDetail();
  ASSERT_EQ(message, "Parser Exception [COMPONENT]");
  ASSERT_FALSE(detail.isEmpty()) << "the failure has a detail to show";
  QImage image = Shown();
  const int w = image.width(), h = image.height();
  EXPECT_EQ(image.pixel(0, 0), TLoadErrorPanel::Border);
  EXPECT_EQ(image.pixel(2, 2), TLoadErrorPanel::Background);
  EXPECT_EQ(image.pixel(w - 3, h - 3), TLoadErrorPanel::Background) << "the panel covers the client area";

  // The message in bold at the top, as wide as its text; the detail's lines under it.
  QFont bold = vellum->font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold), metrics(vellum->font());
  const TInk red = InkOf(image, Reddish);
  ASSERT_GT(red.Count, 0) << "the message is written";
  EXPECT_LT(red.Top, TLoadErrorPanel::Margin + boldMetrics.height());
  EXPECT_NEAR(red.Right, TLoadErrorPanel::Margin + boldMetrics.horizontalAdvance(message), 4);
  const TInk dark = InkOf(image, Dark);
  ASSERT_GT(dark.Count, 0) << "the detail is written";
  EXPECT_GT(dark.Top, red.Bottom) << "below the message";
  const int detailLines = int(detail.count('\n')) + 1;
  EXPECT_GE(dark.Bottom - dark.Top + 1, (detailLines - 1) * metrics.lineSpacing() + metrics.ascent() / 2)
      << "every line of the detail: " << detail.toStdString();

  // Resizing keeps the panel; the next good page takes its place again.
  vellum->resize(300, 200);
  EXPECT_GT(PanelPixels(Shown()), 0);
  vellum->setHTML(QStringList{"<P>fine again</P>"});
  image = Shown();
  EXPECT_EQ(PanelPixels(image), 0);
  EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::white));
}

TEST_F(LoadErrorDisplayTest, AViewNotAskedShowsNoPanel) {
  EXPECT_FALSE(vellum->GetShowLoadErrors()) << "off unless a form editor asks";
  vellum->setHTML(QStringList{"<COMPONENT NAME=Timer1>"});
  ASSERT_FALSE(vellum->LastError().isEmpty());
  EXPECT_EQ(PanelPixels(Shown()), 0);
  // Turned on while the error stands, the panel shows at once; off again, it goes.
  vellum->SetShowLoadErrors(true);
  EXPECT_GT(PanelPixels(Shown()), 0);
  vellum->SetShowLoadErrors(false);
  EXPECT_EQ(PanelPixels(Shown()), 0);
}

}  // namespace
