// The component as a Qt widget: load errors that never cross the event loop, its signals, batch
// edits of the lines, the palette, size hints and the keyboard focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "layout/Group.h"
#include "layout/Label.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

class VellumWidgetTest : public TVellumFormTest {
 protected:
  VellumWidgetTest() : TVellumFormTest(100) {}
  void Show() { ShowSettled(); }
  const THTMLLabel* FirstLabel() const {
    return dynamic_cast<const THTMLLabel*>(&Quire::PageRootOf(*vellum)->GetElement(0));
  }
};

TEST_F(VellumWidgetTest, AFailingPageInASlotIsSignalledAndTheApplicationGoesOn) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  auto* button = new QPushButton("Load", form.get());
  button->setGeometry(0, 0, 80, 30);
  const QStringList bad{"<P>fine</P>", "  <COMPONENT NAME=Timer1 USEFONT>"};
  QObject::connect(button, &QPushButton::clicked, vellum, [&] { vellum->SetHTMLLines(bad); });
  QSignalSpy failed(vellum, &THTMLScrollView::loadFailed);
  QSignalSpy loaded(vellum, &THTMLScrollView::loaded);
  Show();
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(failed.size(), 2) << "one signal per failed load, and still running";
  EXPECT_EQ(failed[0][0].toString(), "Parser Exception [COMPONENT]");
  const QString detail = failed[0][1].toString();
  EXPECT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
  EXPECT_EQ(vellum->LastErrorDetail(), detail);
  // Where the tag is, what it says, which widget, and why.
  EXPECT_TRUE(detail.contains("line 2, column 3")) << detail.toStdString();
  EXPECT_TRUE(detail.contains("<COMPONENT NAME=Timer1 USEFONT>")) << detail.toStdString();
  EXPECT_TRUE(detail.contains("widget: Timer1")) << detail.toStdString();
  EXPECT_TRUE(detail.contains("cause: Invalid class typecast")) << detail.toStdString();

  // The next good load clears the error, whichever way it comes.
  EXPECT_THROW(vellum->HTML().Add("more"), Platform::Exception) << "a C++ change still raises";
  EXPECT_EQ(failed.size(), 3);
  vellum->SetHTML(QStringList{"good"});
  EXPECT_TRUE(vellum->LastError().isEmpty());
  EXPECT_TRUE(vellum->LastErrorDetail().isEmpty());
  EXPECT_EQ(loaded.size(), 1);
}

// The spellings a Qt developer types first: none raises, from a slot or anywhere.
TEST_F(VellumWidgetTest, QtSpellingsNeverRaise) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  auto* button = new QPushButton("Load", form.get());
  button->setGeometry(0, 0, 80, 30);
  QObject::connect(button, &QPushButton::clicked, vellum,
                   [&] { vellum->setHtml("<P>fine</P>\r\n<COMPONENT NAME=Timer1>"); });
  QSignalSpy failed(vellum, &THTMLScrollView::loadFailed);
  Show();
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
  EXPECT_EQ(vellum->GetHTMLLines(), (QStringList{"<P>fine</P>", "<COMPONENT NAME=Timer1>"}));
  EXPECT_NO_THROW(vellum->appendHtml("<COMPONENT NAME=Timer1>"));
  EXPECT_EQ(failed.size(), 2);

  vellum->setHtml("one\ntwo\n");  // a final line end adds no empty line
  EXPECT_TRUE(vellum->LastError().isEmpty());
  vellum->appendHtml("three\rfour");
  EXPECT_EQ(vellum->GetHTMLLines(), (QStringList{"one", "two", "three", "four"}));
  EXPECT_EQ(vellum->toHtml(), "one\ntwo\nthree\nfour");
  // Lines given as bytes keep their bytes; what is added comes in the page's encoding.
  vellum->SetEncoding(TVellum::Utf8);
  vellum->HTML().Clear();
  vellum->HTML().Add(u8"Καλημέρα");
  vellum->appendHtml(QString::fromUtf8("κόσμε"));
  EXPECT_EQ(vellum->HTML().Strings(), (std::vector<std::string>{"Καλημέρα", "κόσμε"}));
  EXPECT_EQ(vellum->toHtml(), QString::fromUtf8("Καλημέρα\nκόσμε"));
}

// A failed load shows what was built before the bad tag as a page of just that part: its words
// where that page puts them, its widgets placed, the widgets of the page before hidden, the range
// following, from the top.
TEST_F(VellumWidgetTest, AFailedLoadLaysOutWhatCameBeforeTheBadTag) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  auto* kept = new QLineEdit(form.get());
  kept->setObjectName("Kept");
  auto* old = new QLineEdit(form.get());
  old->setObjectName("Old");
  QStringList cut;
  for (int i = 0; i < 40; ++i) cut << QString("line %1 of the <B>page</B><BR>").arg(i);
  cut << "<CENTER>before <COMPONENT NAME=Kept></COMPONENT> the bad tag";
  Show();
  vellum->SetHTMLLines(cut);
  ASSERT_TRUE(vellum->LastError().isEmpty());
  const QImage expected = vellum->Viewport()->grab().toImage();
  const QPoint keptAt = kept->pos();
  const int lastStep = vellum->GetLastVStep(), pageWidth = vellum->GetPageWidth();

  vellum->SetHTMLLines(QStringList{"<COMPONENT NAME=Old></COMPONENT><BR>short"});
  vellum->SetVPos(1);
  ASSERT_TRUE(old->isVisible());
  vellum->SetHTMLLines(cut + QStringList{"<COMPONENT NAME=Timer1></COMPONENT> never"});
  ASSERT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
  QApplication::processEvents();
  EXPECT_EQ(vellum->Viewport()->grab().toImage(), expected);
  EXPECT_EQ(kept->pos(), keptAt);
  EXPECT_TRUE(kept->isVisible());
  EXPECT_FALSE(old->isVisible());
  EXPECT_EQ(vellum->GetLastVStep(), lastStep);
  EXPECT_EQ(vellum->GetPageWidth(), pageWidth);
  EXPECT_EQ(vellum->GetVPos(), 0);
}

TEST_F(VellumWidgetTest, PropFailuresNameTheWidgetPropertyAndValue) {
  auto* edit = new QLineEdit(form.get());
  edit->setObjectName("Edit1");
  QSignalSpy failed(vellum, &THTMLScrollView::loadFailed);
  vellum->setProperty("HTML",
                      QStringList{"<COMPONENT NAME=edit1><PROP NAME=maxLength VALUE=lots></COMPONENT>"});
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0][0].toString(), "Parser Exception [PROP]");
  const QString detail = failed[0][1].toString();
  for (const char* fact : {"line 1, column 23", "<PROP NAME=maxLength VALUE=lots>", "widget: Edit1",
                           "property: maxLength", "value: lots", "cause: "})
    EXPECT_TRUE(detail.contains(QLatin1String(fact))) << fact << "\n" << detail.toStdString();

  // A UTF-8 page: its texts read as UTF-8; the column counts bytes, the byte order mark too.
  Platform::TStringList utf8;
  utf8.SetStrings({"\xEF\xBB\xBF<COMPONENT NAME=edit1><PROP NAME=maxLength VALUE=caf\xC3\xA9>"});
  EXPECT_THROW(vellum->SetHTML(utf8), Platform::Exception);
  ASSERT_EQ(failed.size(), 2);
  const QString utf8Detail = failed[1][1].toString();
  EXPECT_TRUE(
      utf8Detail.contains(QString::fromUtf8("line 1, column 26: <PROP NAME=maxLength VALUE=caf\xC3\xA9>")))
      << utf8Detail.toStdString();
  EXPECT_TRUE(utf8Detail.contains(QString::fromUtf8("value: caf\xC3\xA9"))) << utf8Detail.toStdString();
}

// The view shares the lines it is given without a copy, yet each list stays its holder's own: an
// edit of the application's list, or of the view's lines while a load reads them, leaves that
// load and its error report on the lines it was given.
TEST_F(VellumWidgetTest, LinesGivenToTheViewStayTheirHoldersOwn) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  const std::vector<std::string> page{"<COMPONENT NAME=Missing1></COMPONENT>", "x",
                                      "  <COMPONENT NAME=Timer1>"};
  Platform::TStringList mine;
  mine.SetStrings(page);
  vellum->SetOnComponentNotFound([&](THTMLScrollView*, const std::string&, QWidget*&) {
    mine.SetStrings({"replaced"});
    vellum->HTML().BeginUpdate();
    vellum->HTML().SetStrings({"next"});
  });
  QSignalSpy loaded(vellum, &THTMLScrollView::loaded);
  EXPECT_THROW(vellum->SetHTML(mine), Platform::Exception);
  EXPECT_TRUE(vellum->LastErrorDetail().contains("line 3, column 3: <COMPONENT NAME=Timer1>"))
      << vellum->LastErrorDetail().toStdString();
  EXPECT_EQ(mine.Strings(), std::vector<std::string>{"replaced"});
  vellum->SetOnComponentNotFound(nullptr);
  vellum->HTML().EndUpdate();
  EXPECT_EQ(loaded.size(), 1) << "the batch's edit loads at its end";
  EXPECT_EQ(vellum->HTML().Strings(), std::vector<std::string>{"next"});

  mine.SetStrings({"a"});
  vellum->SetHTML(mine);
  mine.Add("b");
  vellum->HTML().Add("c");
  EXPECT_EQ(mine.Strings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(vellum->HTML().Strings(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(loaded.size(), 3) << "only the view's own edits reload it";
}

TEST_F(VellumWidgetTest, ABatchOfEditsReloadsOnce) {
  QSignalSpy loaded(vellum, &THTMLScrollView::loaded);
  vellum->HTML().BeginUpdate();
  for (int i = 0; i < 1000; ++i) vellum->HTML().Add("word<BR>");
  vellum->SetHTML(QStringList{"first", "second"});  // inside the batch: one change among others
  vellum->HTML().BeginUpdate();
  vellum->HTML().Add("third");
  vellum->HTML().EndUpdate();
  EXPECT_EQ(loaded.size(), 0);
  vellum->HTML().EndUpdate();
  EXPECT_EQ(loaded.size(), 1);
  EXPECT_EQ(vellum->HTML().Count(), 3);
  EXPECT_EQ(Quire::PageRootOf(*vellum)->GetElementCount(), 3);
  // Outside a batch every change reloads at once, an assignment once.
  vellum->SetHTML(QStringList{"x"});
  vellum->HTML().Add("y");
  EXPECT_EQ(loaded.size(), 3);
}

TEST_F(VellumWidgetTest, UnsetColoursFollowThePaletteAndPagesKeepTheirOwn) {
  QPalette dark = vellum->palette();
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  vellum->SetHTML(QStringList{"Hello <FONT COLOR=#FF0000>red</FONT>"});
  ASSERT_NE(FirstLabel(), nullptr);
  EXPECT_EQ(FirstLabel()->Font()->GetColor(), 0x000000u) << "the default palette's text";

  // A palette change alone brings both colours of the page.
  vellum->setPalette(dark);
  ASSERT_NE(FirstLabel(), nullptr);
  EXPECT_EQ(FirstLabel()->Font()->GetColor(), 0xEEEEEEu);
  EXPECT_EQ(Quire::PageRootOf(*vellum)->BgColor, 0xFF202020u);
  const auto* red = dynamic_cast<const THTMLLabel*>(&Quire::PageRootOf(*vellum)->GetElement(1));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->Font()->GetColor(), 0x0000FFu) << "a colour the page gives is kept";
  // A page with a background of its own was written for black text, whatever the palette.
  vellum->SetHTML(QStringList{"<BODY BGCOLOR=#FFFFF0>Hello"});
  EXPECT_EQ(FirstLabel()->Font()->GetColor(), 0x000000u);
  EXPECT_EQ(Quire::PageRootOf(*vellum)->BgColor, 0xFFF0FFFFu);
  vellum->SetHTML(QStringList{"Hello <FONT COLOR=#FF0000>red</FONT>"});

  // What reaches the screen: light text on the dark ground.
  Show();
  const QImage shot = vellum->grab(vellum->ClientRect()).toImage();
  bool light = false;
  for (int y = 4; y < 24 && !light; ++y)
    for (int x = 4; x < 54 && !light; ++x) light = qGray(shot.pixel(x, y)) > 0x80;
  EXPECT_TRUE(light);
  EXPECT_EQ(shot.pixelColor(250, 150), QColor(0x20, 0x20, 0x20));
}

// Colour 0 wherever it stands (a heading, a colour that names none, a widget's USEFONT) is the
// palette's text colour on the palette's ground, black on a background the page gives; a widget
// keeps the palette's on any, since it paints its own ground.
TEST_F(VellumWidgetTest, DarkPalettesTextIsReadableInHeadingsAndWidgets) {
  auto* edit = new QLineEdit(form.get());
  edit->setObjectName("edit1");
  QPalette dark = vellum->palette();
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  vellum->setPalette(dark);
  edit->setPalette(dark);
  const auto colorOf = [this](std::string_view caption) {
    std::function<const THTMLLabel*(const THTMLGroup&)> find = [&](const THTMLGroup& g) -> const THTMLLabel* {
      for (int32_t i = 0; i < g.GetElementCount(); ++i) {
        const THTMLElement& e = g.GetElement(i);
        if (const auto* label = dynamic_cast<const THTMLLabel*>(&e); label && label->Caption() == caption)
          return label;
        if (const auto* group = dynamic_cast<const THTMLGroup*>(&e))
          if (const THTMLLabel* found = find(*group)) return found;
      }
      return nullptr;
    };
    const THTMLLabel* label = find(*Quire::PageRootOf(*vellum));
    return label ? label->Font()->GetColor() : 0xDEADu;
  };
  const QString body =
      "<H1>Title</H1><FONT COLOR=nonsense>odd</FONT> <FONT COLOR=#000000>black</FONT>"
      "<H2><COMPONENT NAME=edit1 USEFONT></COMPONENT></H2>";
  vellum->setHtml(body);
  EXPECT_EQ(colorOf("Title"), 0xEEEEEEu);
  EXPECT_EQ(colorOf("odd"), 0xEEEEEEu);
  EXPECT_EQ(colorOf("black"), 0x000000u) << "black the page asks for stays";
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0xEE, 0xEE, 0xEE));
  Show();
  const QImage shot = vellum->grab(vellum->ClientRect()).toImage();
  int light = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) light += qGray(shot.pixel(x, y)) > 0x80;
  EXPECT_GT(light, 20) << "the heading shows on the dark ground";

  // On a background of its own the page's plain text is black, but the widget's ground is still dark.
  QPalette red = dark;
  red.setColor(QPalette::Text, Qt::red);
  edit->setPalette(red);
  vellum->setHtml("<BODY BGCOLOR=#FFFFF0><H1>Title</H1><COMPONENT NAME=edit1 USEFONT></COMPONENT>");
  EXPECT_EQ(colorOf("Title"), 0x000000u);
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0xEE, 0xEE, 0xEE));
  // A heading open when the background comes turns black with the rest.
  vellum->setHtml("<H1>Title <BODY BGCOLOR=#FFFFF0>again</H1>");
  EXPECT_EQ(colorOf("again"), 0x000000u);
  // So does text on a table's or a cell's own background, there only.
  vellum->setHtml(
      "<TABLE><TR><TD BGCOLOR=#FFFFCC>cell<H2>head</H2></TD><TD>bare</TD></TR></TABLE>"
      "<TABLE BGCOLOR=#FFFFFF><TR><TD>inner</TD></TR></TABLE>after");
  EXPECT_EQ(colorOf("cell"), 0x000000u);
  EXPECT_EQ(colorOf("head"), 0x000000u);
  EXPECT_EQ(colorOf("inner"), 0x000000u);
  EXPECT_EQ(colorOf("bare"), 0xEEEEEEu);
  EXPECT_EQ(colorOf("after"), 0xEEEEEEu);
}

TEST_F(VellumWidgetTest, SignalsTellLoadsScrollsAndPageSizes) {
  QSignalSpy scrolled(vellum, &TPaneScroller::scrolled);
  QSignalSpy sized(vellum, &THTMLScrollView::pageSizeChanged);
  Show();
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << "word<BR>";
  vellum->SetHTML(lines);
  ASSERT_GE(sized.size(), 1);
  const QSize page = sized.last()[0].toSize();
  EXPECT_EQ(page, QSize(Quire::PageRootOf(*vellum)->Extent.x, Quire::PageRootOf(*vellum)->Extent.y));
  EXPECT_GT(page.height(), 200);
  const int sizes = sized.size();
  vellum->RefreshPage();
  EXPECT_EQ(sized.size(), sizes) << "the same size is not told again";

  vellum->SetVPos(3);
  ASSERT_EQ(scrolled.size(), 1);
  EXPECT_EQ(scrolled[0][0].toInt(), 0);
  EXPECT_EQ(scrolled[0][1].toInt(), 30) << "pixels, not steps";
  vellum->SetVPos(3);
  EXPECT_EQ(scrolled.size(), 1) << "no move, no signal";
  vellum->ReloadPage();  // back to the top-left corner
  ASSERT_EQ(scrolled.size(), 2);
  EXPECT_EQ(scrolled[1][1].toInt(), 0);
}

TEST_F(VellumWidgetTest, SizeHintsFollowThePageWithinBounds) {
  TVellum empty;
  EXPECT_GT(empty.sizeHint().width(), 0);
  EXPECT_GT(empty.minimumSizeHint().height(), ext);
  EXPECT_TRUE(empty.sizeHint().expandedTo(empty.minimumSizeHint()) == empty.sizeHint());

  // "Hello world" at 10 points: 110 pixels and 4 of padding each side; one line of 20.
  vellum->SetHTML(QStringList{"Hello world"});
  EXPECT_EQ(vellum->sizeHint().width(), 4 + 110 + 4 + ext);
  EXPECT_GE(vellum->sizeHint().height(), vellum->minimumSizeHint().height());
  // A very long line is held to a scroll area's bound.
  vellum->SetHTML(QStringList{QString("<P NOWRAP>") + QString("x").repeated(5000)});
  EXPECT_EQ(vellum->sizeHint().width(), 36 * vellum->fontMetrics().height() + ext);
}

TEST_F(VellumWidgetTest, TabAndClickGiveThePageTheKeys) {
  auto* edit = new QLineEdit(form.get());
  edit->setGeometry(0, 0, 100, 20);
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << "word<BR>";
  vellum->SetHTML(lines);
  Show();
  form->activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(vellum->hasFocus());
  QTest::keyClick(vellum, Qt::Key_Down);
  EXPECT_EQ(vellum->GetVScrollPos(), 1);

  edit->setFocus();
  QTest::mouseClick(vellum->Viewport(), Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_TRUE(vellum->hasFocus());
}

}  // namespace
