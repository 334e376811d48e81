// The component: which changes reload (parse again) and which only refresh, errors through
// the C++ operations and through Qt's property system, loading from a form, the package.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "layout/Group.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView_p.h"
#include "view/Package.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

class VellumTest : public TVellumFormTest {
 protected:
  void SetUp() override {
    TVellumFormTest::SetUp();
    // Every look-up of a missing component is counted: a parse is a lookup.
    vellum->SetOnComponentNotFound([this](THTMLScrollView*, const std::string&, QWidget*&) { ++parses; });
  }

  int parses = 0;
};

TEST_F(VellumTest, ColourRefreshesWhileFontAndLinesReload) {
  Show();
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Missing></COMPONENT>", "text"});
  EXPECT_EQ(parses, 1) << "one assignment, one load";
  THTMLGroup* root = Quire::PageRootOf(*vellum);
  ASSERT_NE(root, nullptr);

  // A colour change keeps the tree and takes the new background.
  vellum->SetColor(QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(parses, 1);
  EXPECT_EQ(Quire::PageRootOf(*vellum), root);
  EXPECT_EQ(root->BgColor, 0xFF332211u);
  vellum->setProperty("Color", QColor(0x44, 0x55, 0x66));
  EXPECT_EQ(Quire::PageRootOf(*vellum), root);
  EXPECT_EQ(root->BgColor, 0xFF665544u);
  EXPECT_EQ(vellum->GetColor(), QColor(0x44, 0x55, 0x66));

  // Font changes reload, whichever way they come.
  vellum->SetFont(QFont("Arial", 12));
  EXPECT_EQ(parses, 2);
  vellum->setFont(QFont("Arial", 14));
  EXPECT_EQ(parses, 3);
  vellum->setProperty("Font", QFont("Arial", 8));
  EXPECT_EQ(parses, 4);
  EXPECT_EQ(Quire::THTMLScrollViewPrivate::Get(vellum)->GetFontSize(), 8);

  // Every change of the lines reloads once.
  vellum->HTML().Add("more");
  EXPECT_EQ(parses, 5);
  vellum->HTML().Add("and more");
  EXPECT_EQ(parses, 6);
  vellum->setProperty("HTML", QStringList{"<COMPONENT NAME=Other></COMPONENT>"});
  EXPECT_EQ(parses, 7);
  EXPECT_EQ(vellum->HTML().Count(), 1);
  EXPECT_EQ(vellum->property("HTML").toStringList(), QStringList{"<COMPONENT NAME=Other></COMPONENT>"});
  vellum->ReloadPage();
  EXPECT_EQ(parses, 8);
}

TEST_F(VellumTest, RefreshScrollsBackToTheTopLeftCorner) {
  Show();
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << "word<BR>";
  vellum->SetHTML(lines);
  vellum->SetVPos(7);
  ASSERT_EQ(vellum->GetVPos(), 7);
  vellum->RefreshPage();
  EXPECT_EQ(vellum->GetVPos(), 0);
  EXPECT_EQ(vellum->GetHPos(), 0);
  EXPECT_EQ(vellum->VertBar()->value(), 0);
  // Without a page a refresh only clears the ranges.
  TVellum empty(form.get());
  empty.RefreshPage();
  EXPECT_EQ(Quire::PageRootOf(empty), nullptr);
  EXPECT_EQ(empty.GetPageWidth(), 0);
}

TEST_F(VellumTest, AnEmptyListShowsTheBackground) {
  vellum->SetColor(QColor(0, 128, 0));
  vellum->SetHTML(QStringList{});
  ASSERT_NE(Quire::PageRootOf(*vellum), nullptr);
  EXPECT_EQ(Quire::PageRootOf(*vellum)->GetElementCount(), 0);
  Show();
  const QImage image = vellum->grab(vellum->ClientRect()).toImage();
  EXPECT_EQ(image.pixelColor(150, 100), QColor(0, 128, 0));
  // Before any page the unset colour is the palette's.
  TVellum fresh;
  EXPECT_EQ(fresh.GetColor(), fresh.palette().color(QPalette::Base));
  EXPECT_EQ(Quire::PageRootOf(fresh), nullptr);
  EXPECT_EQ(fresh.HTML().Count(), 0);
}

TEST_F(VellumTest, LoadErrorsReachCppCallersAndAreKeptForPropertyWrites) {
  auto* timer = new QTimer(form.get());
  timer->setObjectName("Timer1");
  const std::string bad = "<COMPONENT NAME=Timer1>";
  auto expectLoadError = [](auto&& operation) {
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const Platform::Exception& e) {
      EXPECT_STREQ(e.what(), "Parser Exception [COMPONENT]");
    }
  };
  expectLoadError([&] { vellum->SetHTML(QStringList{QString::fromStdString(bad)}); });
  EXPECT_EQ(vellum->HTML().Count(), 1) << "the lines stay as they were set";
  expectLoadError([&] { vellum->HTML().Add("x"); });
  EXPECT_EQ(vellum->HTML().Count(), 2);
  expectLoadError([&] { vellum->ReloadPage(); });
  expectLoadError([&] { vellum->SetFont(QFont("Arial", 12)); });
  EXPECT_EQ(vellum->font().pointSize(), 12);

  // Qt cannot carry an exception through a property write or an event: it is kept.
  EXPECT_TRUE(vellum->setProperty("HTML", QStringList{"fine"}));
  EXPECT_TRUE(vellum->LastError().isEmpty());
  vellum->setProperty("HTML", QStringList{QString::fromStdString(bad)});
  EXPECT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
  vellum->setProperty("HTML", QStringList{"fine"});
  EXPECT_TRUE(vellum->LastError().isEmpty());
  expectLoadError([&] { vellum->HTML().SetStrings({bad}); });
  vellum->setFont(QFont("Arial", 9));
  EXPECT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
}

TEST_F(VellumTest, APageSetBeforeTheFormIsCompleteLoadsAgainWhenShown) {
  // As a .ui form is built: the page is written before the widgets it names exist.
  vellum->setProperty("HTML", QStringList{"Name: <COMPONENT NAME=nameEdit></COMPONENT>"});
  EXPECT_EQ(parses, 1);
  auto* edit = new QLineEdit(vellum);
  edit->setObjectName("nameEdit");
  edit->resize(121, 21);
  edit->move(200, 150);
  Show();
  EXPECT_EQ(parses, 1) << "found this time";
  EXPECT_EQ(edit->pos(), QPoint(64, 4));
  // Once shown, a property write is an ordinary reload; a second show loads nothing.
  form->hide();
  form->show();
  EXPECT_EQ(parses, 1);
  // Loaded itself is there for code that completes a form by hand.
  edit->move(0, 0);
  vellum->Loaded();
  EXPECT_EQ(edit->pos(), QPoint(64, 4));
}

// No view made: what the library carries.
TEST(QuireUnit, TheLibraryCarriesItsResources) {
  EXPECT_EQ(RaisedBorder.LeftColor, 0xC0C0C0u);
  EXPECT_EQ(SunkenBorder.LeftColor, 0x808080u);
  EXPECT_STREQ(PackageDescription(), "amber-loom Vellum");
  const QImage icon = PaletteImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(24, 24));
}

}  // namespace
