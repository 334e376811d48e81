// Printing the page into a PDF: laid out to the paper's width, cut only between lines, the
// embedded widgets drawn. The PDF is read back with pdftotext (poppler-utils), word by word with
// its box on its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <set>

#include "view/HTMLScrollView_p.h"
#include "view/PagePrinter.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

struct TPdfWord {
  int Page;
  double Left, Top, Right, Bottom;
  QString Text;
};

struct TPdf {
  // Holds the height of the last page read, which serves for every page because the writer uses
  // one layout throughout.
  double PageHeight = 0;
  int Pages = 0;
  std::vector<TPdfWord> Words;
};

// pdftotext -bbox: <page width=".." height=".."> ... <word xMin yMin xMax yMax>text</word>
TPdf ReadPdf(const QString& path) {
  QProcess tool;
  tool.start("pdftotext", {"-bbox", path, "-"});
  EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
  const QString out = QString::fromUtf8(tool.readAllStandardOutput());
  TPdf pdf;
  static const QRegularExpression tag(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(2).isEmpty()) {
      ++pdf.Pages;
      pdf.PageHeight = m.captured(2).toDouble();
    } else {
      pdf.Words.push_back({pdf.Pages, m.captured(3).toDouble(), m.captured(4).toDouble(),
                           m.captured(5).toDouble(), m.captured(6).toDouble(), m.captured(7)});
    }
  }
  return pdf;
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<QWidget>();
    Form->resize(400, 300);
    View = new TVellum(Form.get());
    View->setGeometry(0, 0, 400, 300);
    View->setFont(QFont("Liberation Sans", 10));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  QString Path() const { return Dir.filePath("page.pdf"); }
  // 10 mm margins on A4: the printable rows are 28.35 .. 813.54 points.
  std::unique_ptr<QPdfWriter> Writer() {
    auto writer = std::make_unique<QPdfWriter>(Path());
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    return writer;
  }

  QTemporaryDir Dir;
  std::unique_ptr<QWidget> Form;
  // A Qt child of Form, which deletes it; never delete it here.
  TVellum* View = nullptr;
};

TEST_F(PrintTest, ALongPageIsCutBetweenLinesOnly) {
  QStringList page;
  for (int i = 0; i < 150; ++i) page << QString("line%1 of the <B>long</B> page<BR>").arg(i);
  page << "<TABLE BORDER=1>";
  for (int i = 0; i < 60; ++i) page << QString("<TR><TD>row%1<BR>second</TD><TD>cell%1</TD></TR>").arg(i);
  page << "</TABLE><H2>The end</H2>";
  View->SetHTML(page);
  const int shownWidth = Quire::PageRootOf(*View)->Extent.x;
  std::vector<TPageSpan> pages;
  {
    auto writer = Writer();
    pages = PrintPage(*View, *writer);
  }
  ASSERT_GT(pages.size(), 3u);
  EXPECT_EQ(Quire::PageRootOf(*View)->Extent.x, shownWidth) << "the view's own layout is put back";

  const TPdf pdf = ReadPdf(Path());
  EXPECT_EQ(pdf.Pages, int(pages.size()));
  const double marginTop = 10 * 72 / 25.4, marginBottom = pdf.PageHeight - marginTop;
  int lines = 0, rows = 0;
  for (const TPdfWord& w : pdf.Words) {
    // A word cut by a page boundary would reach into the margin (drawn clipped on both pages).
    EXPECT_GE(w.Top, marginTop - 0.5) << w.Text.toStdString() << " on page " << w.Page;
    EXPECT_LE(w.Bottom, marginBottom + 0.5) << w.Text.toStdString() << " on page " << w.Page;
    lines += w.Text.startsWith("line");
    rows += w.Text.startsWith("row");
  }
  EXPECT_EQ(lines, 150) << "every line once";
  EXPECT_EQ(rows, 60) << "every table row once";
}

TEST_F(PrintTest, EmbeddedWidgetsAreDrawnAndStayOnTheForm) {
  auto* edit = new QLineEdit(Form.get());
  // The same name stands in the COMPONENT tag below, which is how the page refers to this widget.
  edit->setObjectName("NameEdit");
  edit->setText("typed text");
  View->SetHTML(QStringList{"Name: <COMPONENT NAME=NameEdit></COMPONENT> after"});
  // Read after SetHTML, since loading the page may move the widget; printing must then leave it
  // exactly there.
  const QPoint placed = edit->pos();
  {
    auto writer = Writer();
    EXPECT_EQ(View->print(writer.get()), 1);
  }
  EXPECT_EQ(edit->pos(), placed);
  QStringList words;
  for (const TPdfWord& w : ReadPdf(Path()).Words) words << w.Text;
  // The typed text has to appear between the words around the tag, so this checks the widget's
  // place in the line as well as its content.
  EXPECT_EQ(words.join(' '), "Name: typed text after");
}

// One widget placed at many places of the page prints from one picture of it, which the PDF
// holds once; placed a few times, it is drawn at each place as it draws itself (its text stays
// text).
TEST_F(PrintTest, AWidgetPlacedManyTimesPrintsOnePictureOfIt) {
  auto* edit = new QLineEdit(Form.get());
  edit->setObjectName("Same");
  edit->setText("typed");
  auto imagesOf = [&](int places) {
    QString page;
    for (int i = 0; i < places; ++i) page += "<COMPONENT NAME=Same></COMPONENT> ";
    View->SetHTML(QStringList{page});
    {
      auto writer = Writer();
      EXPECT_EQ(View->print(writer.get()), 1);
    }
    QProcess tool;
    tool.start("pdfimages", {"-list", Path()});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdfimages (poppler-utils) is needed";
    // page num type width height color comp bpc enc interp object ID ...
    std::set<QString> objects;
    int drawn = 0;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
      const QStringList f = line.simplified().split(' ');
      if (f.size() > 10 && f[2] == "image") {
        ++drawn;
        objects.insert(f[10]);
      }
    }
    return std::make_pair(drawn, objects.size());
  };
  EXPECT_EQ(imagesOf(2), std::make_pair(0, size_t(0)));
  QStringList words;
  for (const TPdfWord& w : ReadPdf(Path()).Words) words << w.Text;
  EXPECT_EQ(words.join(' '), "typed typed");
  EXPECT_EQ(imagesOf(40), std::make_pair(40, size_t(1)));
}

// Words are drawn in the page's encoding, each where the layout put it; a word longer than the
// pieces it is drawn in is cut between characters (of it, what reaches the paper is printed).
TEST_F(PrintTest, AUtf8PageGivesItsWordsInReadingOrder) {
  View->SetEncoding(TVellum::Utf8);
  const char* text = "Crème brûlée, Smørrebrød, Zażółć gęślą – 10 € Καλημέρα κόσμε Здравствуй, мир";
  View->SetHTML(QStringList{QString::fromUtf8(text), "<BR>", QString(1500, QChar(0xE9))});  // 3000 bytes
  {
    auto writer = Writer();
    EXPECT_EQ(View->print(writer.get()), 1);
  }
  const TPdf pdf = ReadPdf(Path());
  ASSERT_FALSE(pdf.Words.empty());
  QStringList words;
  for (const TPdfWord& w : pdf.Words) words << w.Text;
  const QString longWord = words.takeLast();
  EXPECT_EQ(words.join(' ').toStdString(), text);
  EXPECT_GT(longWord.size(), 50);
  EXPECT_EQ(longWord, QString(longWord.size(), QChar(0xE9)));
  for (size_t i = 1; i < pdf.Words.size(); ++i) {
    const TPdfWord &before = pdf.Words[i - 1], &word = pdf.Words[i];
    if (word.Top < before.Bottom && word.Bottom > before.Top) {  // on one line: no word runs into the next
      EXPECT_LE(before.Right, word.Left) << before.Text.toStdString() << " / " << word.Text.toStdString();
    }
  }
}

// Each widget is drawn as on the screen, whatever was drawn before it: a combo box leaves no clip
// behind for the widgets after it, and widgets that do not fill their background (check boxes,
// sliders) show the page behind them, as on the screen, not the window's grey.
TEST_F(PrintTest, WidgetsPrintWholeOnThePagesBackground) {
  auto* combo = new QComboBox(Form.get());
  combo->setObjectName("Fruit");
  combo->addItem("Apples");
  auto* editable = new QComboBox(Form.get());
  editable->setObjectName("Kind");
  editable->setEditable(true);
  editable->addItem("Pears");
  auto* edit = new QLineEdit("typed", Form.get());
  edit->setObjectName("NameEdit");
  auto* button = new QPushButton("Press", Form.get());
  button->setObjectName("Go");
  auto* check = new QCheckBox("Tick", Form.get());
  check->setObjectName("Tick");
  check->resize(200, 24);
  auto* slider = new QSlider(Qt::Horizontal, Form.get());
  slider->setObjectName("Level");
  slider->resize(200, 30);
  // The widgets after the combo boxes start left of them and above their bottom.
  View->SetHTML(
      QStringList{"Fruit: <COMPONENT NAME=Fruit></COMPONENT> <COMPONENT NAME=Kind></COMPONENT><BR>"
                  "<COMPONENT NAME=Go></COMPONENT> <COMPONENT NAME=NameEdit></COMPONENT><BR>"
                  "<COMPONENT NAME=Tick></COMPONENT><BR><COMPONENT NAME=Level></COMPONENT> end"});
  const QRect checkBox = check->geometry(), sliderBox = slider->geometry();  // the view is not scrolled
  {
    auto writer = Writer();
    ASSERT_EQ(View->print(writer.get()), 1);
  }
  QStringList words;
  for (const TPdfWord& w : ReadPdf(Path()).Words) words << w.Text;
  words.sort();
  EXPECT_EQ(words.join(' ').toStdString(), "Apples Fruit: Pears Press Tick end typed");

  // At 96 dpi a page pixel is a pixel of the picture, shifted by the 10 mm margins.
  QProcess tool;
  tool.start("pdftoppm", {"-r", "96", "-png", "-singlefile", Path(), Dir.filePath("page")});
  ASSERT_TRUE(tool.waitForFinished(30000)) << "pdftoppm (poppler-utils) is needed";
  const QImage picture(Dir.filePath("page.png"));
  ASSERT_FALSE(picture.isNull());
  const int margin = qRound(10 / 25.4 * 96);
  const QColor page = View->palette().color(QPalette::Base);
  // Drawn whole after the combo boxes: the button's frame, the check box's indicator.
  const auto inked = [&](const QRect& box) {
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        dark += picture.pixelColor(x + margin, y + margin).lightness() < 215;
    return dark;
  };
  EXPECT_GT(inked(QRect(button->x(), button->y() - 1, button->width(), 3)), button->width() / 2)
      << "the frame's top";
  EXPECT_GT(inked(QRect(checkBox.x(), checkBox.y(), 20, checkBox.height())), 10) << "the indicator";
  for (const QPoint at : {checkBox.topRight() + QPoint(-4, 3), sliderBox.topRight() + QPoint(-4, 2),
                          sliderBox.bottomLeft() + QPoint(4, -2)}) {
    const QColor seen = picture.pixelColor(at + QPoint(margin, margin));
    EXPECT_LE(std::abs(seen.lightness() - page.lightness()), 3)
        << "at " << at.x() << "," << at.y() << ": " << seen.name().toStdString();
  }
}

TEST_F(PrintTest, NoPagePrintsNothing) {
  TVellum empty(Form.get());
  auto writer = Writer();
  EXPECT_EQ(empty.print(writer.get()), 0);
  // View has not been given a page in this test either, and a null writer is answered with 0
  // pages.
  EXPECT_EQ(View->print(nullptr), 0);
}

// A widget that keeps the areas it was asked to paint.
class TPaintLog : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<QRect> Painted;

 protected:
  void paintEvent(QPaintEvent* event) override { Painted.push_back(event->rect()); }
};

// A widget taller than a page is drawn once on each page it reaches, and only its part there:
// Qt draws a widget onto a printer through an image of what it is asked for.
TEST_F(PrintTest, AWidgetIsDrawnOncePerPageInItsPartThere) {
  auto* tall = new TPaintLog(Form.get());
  tall->setObjectName("Tall");
  tall->resize(300, 2500);
  View->SetHTML(QStringList{"top<BR><COMPONENT NAME=Tall></COMPONENT><BR>bottom"});
  tall->Painted.clear();
  std::vector<TPageSpan> pages;
  {
    auto writer = Writer();
    pages = PrintPage(*View, *writer);
  }
  ASSERT_GE(pages.size(), 3u);
  int32_t pageHeight = 0;
  for (const TPageSpan& page : pages) pageHeight = std::max(pageHeight, page.Bottom - page.Top);
  int64_t height = 0;
  for (const QRect& r : tall->Painted) {
    EXPECT_LE(r.height(), pageHeight) << "a part of one page";
    height += r.height();
  }
  EXPECT_LE(tall->Painted.size(), pages.size());
  EXPECT_GE(tall->Painted.size(), 3u);
  EXPECT_EQ(height, 2500) << "every row of the widget once";
}

// A button taller than a page: its style paints the whole button through one picture, and each
// page draws its part of that same picture rather than painting the button whole again. So the
// PDF holds one picture for both pages, and it is what the screen shows (within the PDF's lossy
// coding of pictures; the label is text in the PDF, not part of the picture).
TEST_F(PrintTest, AButtonOverTwoPagesPrintsOnePictureOfItAsTheScreenShowsIt) {
  auto* button = new QPushButton("Press", Form.get());
  button->setObjectName("Go");
  button->resize(160, 1400);
  View->SetHTML(QStringList{"<COMPONENT NAME=Go></COMPONENT>"});
  const QImage screen = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // A cache smaller than the button's picture, as for the largest buttons a page may make.
  const int cacheLimit = QPixmapCache::cacheLimit();
  QPixmapCache::setCacheLimit(256);
  {
    QPdfWriter writer(Path());
    writer.setResolution(96);  // a page pixel is a pixel of the screen
    const int printed = View->print(&writer);
    QPixmapCache::setCacheLimit(cacheLimit);
    ASSERT_EQ(printed, 2);
  }
  QProcess tool;
  tool.start("pdfimages", {"-list", Path()});
  ASSERT_TRUE(tool.waitForFinished(30000)) << "pdfimages (poppler-utils) is needed";
  // page num type width height color comp bpc enc interp object ID ...
  QStringList drawn;
  for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
    const QStringList f = line.simplified().split(' ');
    if (f.size() > 10 && f[2] == "image") drawn << f[0] + ":" + f[3] + "x" + f[4] + "#" + f[10];
  }
  ASSERT_EQ(drawn.size(), 2) << drawn.join(' ').toStdString();
  EXPECT_EQ(drawn[0].mid(1).toStdString(), drawn[1].mid(1).toStdString())
      << "one picture of the whole button";

  tool.start("pdfimages", {"-png", "-f", "1", "-l", "1", Path(), Dir.filePath("img")});
  ASSERT_TRUE(tool.waitForFinished(30000));
  const QImage picture = QImage(Dir.filePath("img-000.png")).convertToFormat(QImage::Format_RGB32);
  const QImage mask = QImage(Dir.filePath("img-001.png")).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(picture.size(), screen.size());
  ASSERT_EQ(mask.size(), screen.size());
  const int label = screen.height() / 2, labelRows = button->fontMetrics().height();
  int worst = 0;
  int64_t sum = 0, count = 0;
  for (int y = 0; y < screen.height(); ++y) {
    if (std::abs(y - label) <= labelRows) continue;
    for (int x = 0; x < screen.width(); ++x) {
      if (qGray(mask.pixel(x, y)) < 255) continue;  // the rounded corners
      const QRgb printed = picture.pixel(x, y), shown = screen.pixel(x, y);
      for (const int shift : {0, 8, 16}) {
        const int d = std::abs(int((printed >> shift) & 0xFF) - int((shown >> shift) & 0xFF));
        worst = std::max(worst, d);
        sum += d;
        ++count;
      }
    }
  }
  ASSERT_GT(count, int64_t(3) * 150 * 1300);
  EXPECT_LE(worst, 12);
  EXPECT_LT(double(sum) / double(count), 0.5);
}

// A device that refuses a page: the print is no whole one and says so.
class TRefusingWriter : public QPdfWriter {
 public:
  using QPdfWriter::QPdfWriter;
  bool newPage() override { return false; }
};

TEST_F(PrintTest, APrintThatFailsPartWayReportsNothingPrinted) {
  QStringList page;
  for (int i = 0; i < 150; ++i) page << QString("line%1<BR>").arg(i);
  View->SetHTML(page);
  TRefusingWriter writer(Path());
  EXPECT_EQ(View->print(&writer), 0);
  EXPECT_TRUE(PrintPage(*View, writer).empty());
}

}  // namespace
