// A printing canvas gathers its fills and words into few device calls: what it draws must be what
// drawing each shape in turn draws, and a page of words in one face and colour is one call.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "qt/QtCanvas.h"
#include "qt/QtText.h"

// Named, not anonymous: a unity batch shares one anonymous namespace with the canvas tests.
namespace PrintBatchCases {

using Platform::TCanvas;
using Platform::TColor;

constexpr TColor White = 0xFFFFFF, Red = 0x0000FF, Blue = 0xFF0000, Grey = 0x808080;

// Each step of a script, then `between` (a flush draws each shape in turn).
using Script = std::function<void(TCanvas&, const std::function<void()>& between)>;

QImage PrintOnImage(const Script& script, bool inTurn) {
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QuireQt::TQtCanvas canvas(painter, image.rect());
  canvas.SetPrinting(1);
  script(canvas, [&] {
    if (inTurn) canvas.Flush();
  });
  canvas.Flush();
  return image;
}

struct OrderCase {
  const char* name;
  Script script;
};

const OrderCase kOrderCases[] = {
    {"a fill over an earlier word of another colour",
     [](TCanvas& c, const std::function<void()>& step) {
       c.Font().SetColor(Red);
       c.TextOut(2, 2, "Wide");
       step();
       c.SetBrushColor(Blue);
       c.FillRect({10, 4, 30, 12});
       step();
       c.TextOut(50, 2, "Wide");
     }},
    {"words on fills of two colours, a rule across them",
     [](TCanvas& c, const std::function<void()>& step) {
       c.SetBrushColor(Grey);
       c.FillRect({0, 0, 60, 30});
       step();
       c.SetBrushColor(White);
       c.FillRect({30, 10, 90, 40});
       step();
       c.SetBrushColor(Grey);
       c.Font().SetColor(Blue);
       c.TextOut(20, 8, "mixed");
       step();
       c.SetPenColor(Red);
       c.MoveTo(0, 15);
       c.LineTo(100, 15);
       step();
       c.Font().SetColor(Red);
       c.TextOut(25, 12, "over");
       step();
       c.MoveTo(5, 0);
       c.LineTo(90, 50);
     }},
    {"words of two colours overlapping each other",
     [](TCanvas& c, const std::function<void()>& step) {
       for (int i = 0; i < 6; ++i) {
         c.Font().SetColor(i % 2 ? Red : Blue);
         c.TextOut(4 + i * 7, 20 + i % 2, "MW");
         step();
       }
     }},
};

TEST(PrintBatch, DrawsWhatEachShapeInTurnDraws) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    const QImage gathered = PrintOnImage(c.script, false), inTurn = PrintOnImage(c.script, true);
    int differ = 0;
    for (int y = 0; y < gathered.height(); ++y)
      for (int x = 0; x < gathered.width(); ++x) differ += gathered.pixel(x, y) != inTurn.pixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(inTurn, QImage(inTurn.size(), inTurn.format())) << "the script draws";
  }
}

// Records the calls a painter makes of its device.
class TCallLog final : public QPaintEngine {
 public:
  std::vector<std::string> Calls;
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawRects(const QRectF*, int count) override { Calls.push_back("rects " + std::to_string(count)); }
  void drawTextItem(const QPointF&, const QTextItem&) override { Calls.push_back("text"); }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { Calls.push_back("pixmap"); }
  Type type() const override { return User; }
};

class TLoggedDevice final : public QPaintDevice {
 public:
  TCallLog Log;
  QPaintEngine* paintEngine() const override { return const_cast<TCallLog*>(&Log); }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 800;
      case PdmHeight:
        return 1000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }
};

TEST(PrintBatch, APageOfWordsInOneFaceAndColourIsOneCall) {
  TLoggedDevice device;
  {
    QPainter painter(&device);
    QuireQt::TQtCanvas canvas(painter, QRect(0, 0, 800, 1000));
    canvas.SetPrinting(1);
    canvas.SetBrushColor(White);
    canvas.FillRect({0, 0, 800, 1000});
    // Each word fills its box with the brush colour first: on the page's own colour, that adds
    // nothing.
    for (int row = 0; row < 40; ++row)
      for (int col = 0; col < 20; ++col) canvas.TextOut(4 + col * 38, 4 + row * 24, "word");
    canvas.Flush();
  }
  std::string calls;
  for (const std::string& call : device.Log.Calls) calls += call + "; ";
  EXPECT_EQ(calls, "rects 1; text; ");
}

}  // namespace PrintBatchCases
