// Widgets of a real Qt form embedded through a page: found by name, configured by PROP and
// USEFONT through Qt's property system, never the view itself or a widget holding it, and
// left alone once destroyed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "qt/QtControls.h"
#include "view/HTMLScrollView.h"

namespace {

std::unique_ptr<Platform::TMemoryStream> Page(const std::string& markup) {
  auto stream = std::make_unique<Platform::TMemoryStream>();
  stream->Write(markup);
  stream->SetPosition(0);
  return stream;
}

// form
//   panel            (the view's parent: the look-up searches below it)
//     view "Page" (300 x 200)
//       edit1        (on the view, as embedded controls are placed)
//     timer1         (not a widget)
class QtEmbedTest : public ::testing::Test {
 protected:
  QtEmbedTest() {
    form.setObjectName("Form");
    form.resize(400, 300);
    panel = new QWidget(&form);
    panel->setObjectName("Panel");
    panel->setGeometry(0, 0, 400, 300);
    view = new Quire::THTMLScrollView(panel);
    view->setObjectName("Page");
    view->setGeometry(10, 10, 300, 200);
    edit = new QLineEdit(view);
    edit->setObjectName("Edit1");
    edit->resize(121, 21);
    (new QTimer(panel))->setObjectName("Timer1");
  }
  void Load(const std::string& markup) { view->LoadFromStream(Page(markup)); }

  QWidget form;
  QWidget* panel;
  Quire::THTMLScrollView* view;
  QLineEdit* edit;
};

TEST_F(QtEmbedTest, PropAndUseFontReachTheWidget) {
  Load(
      "<FONT FACE=\"Courier New\" COLOR=#FF0000><B><COMPONENT NAME=edit1 USEFONT>"
      "<PROP NAME=text VALUE=\"hi there\"><PROP NAME=alignment VALUE=AlignRight><PROP NAME=width VALUE=150>"
      "</COMPONENT></B></FONT>");
  EXPECT_EQ(edit->text(), "hi there");
  EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(edit->width(), 150);
  EXPECT_EQ(edit->font().family().compare("Courier New", Qt::CaseInsensitive), 0);
  EXPECT_TRUE(edit->font().bold());
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
  // First in the page: at the root's content origin (padding 4, 4), its top kept in the tag.
  EXPECT_EQ(edit->pos(), QPoint(4, 4));
  EXPECT_EQ(QuireQt::WidgetTag(edit), 4);
  EXPECT_FALSE(edit->isHidden());
  EXPECT_EQ(QuireQt::WidgetControlStyle(edit) & Platform::ControlStyleBit(Platform::csOpaque),
            Platform::ControlStyleBit(Platform::csOpaque));
}

TEST_F(QtEmbedTest, TheViewAndItsHoldersAreNeverEmbedded) {
  std::vector<std::string> notFound;
  view->SetOnComponentNotFound(
      [&](Quire::THTMLScrollView*, const std::string& name, QWidget*&) { notFound.push_back(name); });
  Load(
      "<COMPONENT NAME=page></COMPONENT><COMPONENT NAME=PANEL></COMPONENT><COMPONENT NAME=form></COMPONENT>"
      "<COMPONENT NAME=Edit1></COMPONENT>");
  ASSERT_EQ(notFound.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(Platform::SameText(notFound[i], std::vector{"page", "panel", "form"}[i]));
  EXPECT_EQ(view->parentWidget(), panel);
  EXPECT_EQ(view->geometry(), QRect(10, 10, 300, 200));
  EXPECT_EQ(panel->geometry(), QRect(0, 0, 400, 300));
  EXPECT_EQ(edit->pos(), QPoint(4, 4));
}

TEST_F(QtEmbedTest, AnObjectThatIsNotAWidgetFailsTheComponentTag) {
  try {
    Load("<COMPONENT NAME=timer1></COMPONENT>");
    FAIL() << "the load should fail";
  } catch (const Platform::Exception& e) {
    EXPECT_STREQ(e.what(), "Parser Exception [COMPONENT]");
  }
}

TEST_F(QtEmbedTest, AWidgetDestroyedUnderThePageIsLeftAlone) {
  Load("Before <COMPONENT NAME=edit1><PROP NAME=text VALUE=x></COMPONENT> after");
  delete edit;
  edit = nullptr;
  // Layout, placement, scrolling and painting all still visit the element.
  view->resize(120, 90);
  view->FormatPage(false);
  view->show();
  const QImage shot = view->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  Load("<COMPONENT NAME=edit1></COMPONENT>");  // gone from the form: not found
}

}  // namespace
