// The bundled .ui form read with QUiLoader, TVellum made by the plugin found on the plugin path:
// the widgets dropped on the view sit where the page's layout puts them.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUiLoader>
#include <algorithm>
#include <memory>

#include "DesignTestSupport.h"
#include "view/Vellum.h"

namespace {

class UiFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loader.addPluginPath(QStringLiteral(VELLUM_DESIGNER_PLUGIN_DIR));
    ASSERT_TRUE(Loader.availableWidgets().contains("Quire::TVellum"))
        << Loader.availableWidgets().join(", ").toStdString();
    QFile file(QStringLiteral(VELLUM_FORMS_DIR "/vellum-form.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Form.reset(Loader.load(&file));
    ASSERT_NE(Form, nullptr) << Loader.errorString().toStdString();
    Vellum = Form->findChild<Quire::TVellum*>("vellum");
    ASSERT_NE(Vellum, nullptr);
    Name = Form->findChild<QLineEdit*>("editName");
    Mail = Form->findChild<QLineEdit*>("editMail");
    Send = Form->findChild<QPushButton*>("buttonSend");
    ASSERT_TRUE(Name && Mail && Send);
  }
  void Show() {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  // Every embedded widget at its element's place, less the scroll offsets.
  void ExpectWidgetsWhereThePagePutsThem(const char* when) {
    const std::vector<DesignTest::TPlacedControl> placed = DesignTest::PlacedControls(*Vellum);
    ASSERT_EQ(placed.size(), 3u) << when;
    const QWidget* expected[] = {Name, Mail, Send};
    for (size_t i = 0; i < placed.size(); ++i) {
      ASSERT_EQ(placed[i].Widget, expected[i]) << when << ": element " << i;
      const QPoint onScreen =
          placed[i].PagePos - QPoint(Vellum->GetHPos(), Vellum->GetVPos() * Vellum->GetVStep());
      EXPECT_EQ(placed[i].Widget->pos(), onScreen)
          << when << ": " << placed[i].Widget->objectName().toStdString();
      EXPECT_TRUE(placed[i].Widget->isVisible()) << when;
    }
  }

  QUiLoader Loader;
  std::unique_ptr<QWidget> Form;
  Quire::TVellum* Vellum = nullptr;
  QLineEdit* Name = nullptr;
  QLineEdit* Mail = nullptr;
  QPushButton* Send = nullptr;
};

TEST_F(UiFormTest, DroppedWidgetsSitInThePageFlow) {
  // Dropped on the view in the form, so they are its children and move with its page.
  for (QWidget* w : {static_cast<QWidget*>(Name), static_cast<QWidget*>(Mail), static_cast<QWidget*>(Send)})
    EXPECT_EQ(w->parentWidget(), Vellum) << w->objectName().toStdString();
  EXPECT_EQ(Vellum->HTML().Count(), 6);
  EXPECT_TRUE(Vellum->GetTextSelection()) << "the form's TextSelection";
  Show();
  EXPECT_TRUE(Vellum->LastError().isEmpty()) << Vellum->LastError().toStdString();
  ExpectWidgetsWhereThePagePutsThem("first shown");

  // The table's two rows share the control column; the button follows below the table.
  EXPECT_EQ(Name->x(), Mail->x());
  EXPECT_GE(Mail->y(), Name->y() + Name->height());
  EXPECT_GE(Send->y(), Mail->y() + Mail->height());
  EXPECT_GT(Name->x(), Send->x()) << "a label cell stands before the edits";
  EXPECT_TRUE(Vellum->ClientRect().contains(QRect(Send->pos(), Send->size())));
  // PROP tags reached the widgets.
  EXPECT_EQ(Mail->placeholderText(), "you@example.org");
  EXPECT_EQ(Send->text(), "Send");

  // A narrower view lays the page out again; the widgets follow.
  Form->resize(220, 200);
  QTest::qWait(0);
  ExpectWidgetsWhereThePagePutsThem("after a resize");
}

// Set by QUiLoader before the widgets named in the page exist, the page is complete once the
// form is shown.
TEST_F(UiFormTest, ThePageFindsItsWidgetsWhenTheFormIsShown) {
  const auto bound = [&] {
    const auto placed = DesignTest::PlacedControls(*Vellum);
    return std::count_if(placed.begin(), placed.end(), [](const auto& p) { return p.Widget != nullptr; });
  };
  EXPECT_EQ(bound(), 0) << "read before its children were made";
  Show();
  EXPECT_EQ(bound(), 3);
}

}  // namespace
