// Painting any area of the view gives exactly the pixels that painting everything gives there,
// also where glyphs reach past the boxes of their words: a hooked or slanted letter beyond its
// advance, and, under the fixed metrics, screen glyphs wider than the cells they are measured in
// ("WWWW" measures 4 x 10 pixels but is drawn about half as wide again).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/TextMeasure.h"
#include "qt/QtTextMeasurer.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView.h"
#include "view/HTMLScrollView_p.h"

namespace {

class TStripView : public Quire::THTMLScrollView {
 public:
  using THTMLScrollView::THTMLScrollView;
  void PaintInto(QPainter& painter, const QRect& clip) { THTMLScrollView::Paint(painter, clip); }
};

constexpr int kViewW = 260, kViewH = 150;

// Words that overhang on both sides sit at the page's left edge, inside lines and at line ends,
// in a group of many children (so that painting passes runs of them by).
std::string Page() {
  std::string page =
      "<BODY LEFTMARGIN=0 TOPMARGIN=0><FONT SIZE=7>ff</FONT> <FONT SIZE=7><I>ff fjord</I> WWWW</FONT> "
      "Wolf<BR>";
  for (int i = 0; i < 24; ++i)
    page += i % 3 ? "<I>ff</I> WWWW fj " : "<FONT SIZE=5><I>fff</I></FONT> <B>WW</B> ";
  return page + "<BR><FONT SIZE=7><I>jff</I></FONT>";
}

// A UTF-8 page (its byte order mark says so): accented Latin and Greek, which the face itself
// draws and which therefore get no more room than its own tables give, beside Chinese and Arabic
// from fallback faces, slanted and at line ends too.
std::string Utf8Page() {
  std::string page =
      "\xEF\xBB\xBF<BODY LEFTMARGIN=0 TOPMARGIN=0><FONT SIZE=7><I>caf\xC3\xA9</I> "
      "\xE6\xBC\xA2\xE5\xAD\x97</FONT><BR>";
  for (int i = 0; i < 18; ++i)
    page += i % 2 ? "<I>\xC3\x85ngstr\xC3\xB6m</I> \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 "
                  : "<FONT SIZE=5>\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A</FONT> <I>\xE6\xBC\xA2</I> ";
  return page;
}

enum class TMetrics { Real, Fixed };

class PartialPaintTest : public ::testing::TestWithParam<TMetrics> {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    view = new TStripView(form.get());
    if (GetParam() == TMetrics::Fixed) Quire::SetPageMeasurer(*view, &fixed);
    view->setFont(QFont("Arial", 10));
    VellumTest::SetClientSize(*view, kViewW, kViewH);
    Load(Page());
  }
  void Load(const std::string& page) {
    auto stream = std::make_unique<Platform::TMemoryStream>();
    stream->Write(page);
    stream->SetPosition(0);
    view->LoadFromStream(std::move(stream));
  }
  void TearDown() override { form.reset(); }

  QImage Paint(const QRect& area) {
    QImage image(kViewW, kViewH, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    view->PaintInto(painter, area);
    return image;
  }

  Platform::TFixedMetrics fixed;
  std::unique_ptr<QWidget> form;
  TStripView* view = nullptr;

  // Narrow strips with their edges at every column and every row: each edge of an area falls
  // inside some glyph's overhang somewhere.
  void ExpectEveryStripEqualsTheWholePaint() {
    const QImage whole = Paint(QRect(0, 0, kViewW, kViewH));
    int inked = 0;
    for (int y = 0; y < kViewH; ++y)
      for (int x = 0; x < kViewW; ++x) inked += whole.pixel(x, y) != whole.pixel(kViewW - 1, kViewH - 1);
    ASSERT_GT(inked, 500) << "the page drew almost nothing";

    std::vector<QRect> strips;
    for (int x = 0; x < kViewW; ++x) strips.emplace_back(x, 0, 5, kViewH);
    for (int y = 0; y < kViewH; ++y) strips.emplace_back(0, y, kViewW, 3);
    int wrong = 0;
    for (const QRect& strip : strips) {
      const QRect area = strip & QRect(0, 0, kViewW, kViewH);
      const QImage part = Paint(area);
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (part.pixel(x, y) != whole.pixel(x, y) && wrong++ < 3)
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the area at (" << area.x() << ", "
                          << area.y() << ") " << area.width() << " x " << area.height();
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_P(PartialPaintTest, EveryStripEqualsTheSameAreaOfTheWholePaint) {
  ExpectEveryStripEqualsTheWholePaint();
}

TEST_P(PartialPaintTest, EveryStripEqualsTheWholePaintOnAPageOfSeveralScripts) {
  Load(Utf8Page());
  ExpectEveryStripEqualsTheWholePaint();
}

INSTANTIATE_TEST_SUITE_P(Metrics, PartialPaintTest, ::testing::Values(TMetrics::Real, TMetrics::Fixed));

}  // namespace
