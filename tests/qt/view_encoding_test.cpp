// The component's Encoding: the default keeps every byte's meaning, UTF-8 takes QStrings without
// loss, a change reloads, the byte order mark, and texts handed to embedded widgets.
#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QPushButton>
#include <QStyle>
#include <memory>
#include <string>
#include <vector>

#include "layout/Group.h"
#include "layout/Label.h"
#include "platform/TextMeasure.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

// "Γειά σου" and "€5"
const QString Greek = QString::fromUtf8("\u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5");
const QString Euro = QString::fromUtf8("\u20ac5");

class VellumEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    vellum = new TVellum(form.get());
    Quire::SetPageMeasurer(*vellum, &fixed);
    vellum->setFont(QFont("Arial", 10));
    vellum->setGeometry(0, 0, 400, 300);
  }
  void TearDown() override { form.reset(); }
  // The captions and widths of the page's words.
  std::vector<std::pair<std::string, int32_t>> Words() const {
    std::vector<std::pair<std::string, int32_t>> out;
    if (THTMLGroup* root = Quire::PageRootOf(*vellum))
      for (const auto& child : root->GetElements())
        if (auto* label = dynamic_cast<const THTMLLabel*>(child.get()))
          out.emplace_back(std::string(label->Caption()), label->Extent.x);
    return out;
  }

  Platform::TFixedMetrics fixed;  // a character advances 10 pixels
  std::unique_ptr<QWidget> form;
  TVellum* vellum = nullptr;
};

TEST_F(VellumEncodingTest, IsAnEnumPropertyWithTheCodePageByDefault) {
  EXPECT_EQ(vellum->GetEncoding(), TVellum::Windows1252);
  const QMetaObject* meta = vellum->metaObject();
  const QMetaProperty property = meta->property(meta->indexOfProperty("Encoding"));
  ASSERT_TRUE(property.isValid());
  ASSERT_TRUE(property.isEnumType());
  EXPECT_STREQ(property.enumerator().valueToKey(TVellum::Utf8), "Utf8");
  EXPECT_STREQ(property.enumerator().valueToKey(TVellum::Windows1252), "Windows1252");
  // Written before HTML, so that a form's lines arrive in their encoding.
  EXPECT_LT(property.propertyIndex(), meta->indexOfProperty("HTML"));
  // As a form sets it: by key name.
  EXPECT_TRUE(vellum->setProperty("Encoding", "Utf8"));
  EXPECT_EQ(vellum->GetEncoding(), TVellum::Utf8);
  vellum->setEncoding(TVellum::Windows1252);
  EXPECT_EQ(vellum->property("Encoding").toInt(), int(TVellum::Windows1252));
}

TEST_F(VellumEncodingTest, CodePageKeepsTodaysBytes) {
  vellum->SetHTML(QStringList{Greek + " " + Euro});
  // Characters outside the code page become "?", the euro sign its byte 0x80.
  EXPECT_EQ(vellum->HTML().Strings(), std::vector<std::string>{"???? ??? \x80"
                                                               "5"});
  EXPECT_EQ(Words().back(), (std::pair<std::string, int32_t>{"\x80"
                                                             "5",
                                                             20}));
  // Bytes given as bytes are read as the code page: a UTF-8 source's "é" is two characters.
  vellum->HTML().Clear();
  vellum->HTML().Add("Caf\xC3\xA9");
  EXPECT_EQ(Words().back().second, 50);
  EXPECT_EQ(vellum->GetHTMLLines(), QStringList{QString::fromUtf8("Caf\u00c3\u00a9")});
}

TEST_F(VellumEncodingTest, Utf8TakesQStringsWithoutLoss) {
  vellum->SetEncoding(TVellum::Utf8);
  vellum->SetHTML(QStringList{Greek + " " + Euro});
  EXPECT_EQ(vellum->HTML().Strings(), std::vector<std::string>{(Greek + " " + Euro).toUtf8().toStdString()});
  EXPECT_EQ(vellum->GetHTMLLines(), QStringList{Greek + " " + Euro});
  const auto words = Words();
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].second, 40);  // four letters, eight bytes
  EXPECT_EQ(words[2].second, 20);
  EXPECT_EQ(Quire::PageEncodingOf(*vellum), Platform::teUtf8);
}

TEST_F(VellumEncodingTest, ChangeReloadsAndLinesGivenAsTextKeepTheirCharacters) {
  // Lines given as QStrings before the encoding, as a form written in any order would do.
  vellum->SetHTML(QStringList{Greek});
  EXPECT_EQ(Words()[0].second, 40);  // "????"
  vellum->setProperty("Encoding", "Utf8");
  EXPECT_EQ(vellum->GetHTMLLines(), QStringList{Greek});
  EXPECT_EQ(Words()[0].first, QString::fromUtf8("\u0393\u03b5\u03b9\u03ac").toUtf8().toStdString());

  // Lines given as bytes keep their bytes; only their meaning changes.
  int loads = 0;  // a missing component is looked up once per load
  vellum->SetOnComponentNotFound([&](THTMLScrollView*, const std::string&, QWidget*&) { ++loads; });
  vellum->HTML().Clear();
  vellum->HTML().Add("Caf\xC3\xA9<COMPONENT NAME=Missing></COMPONENT>");
  EXPECT_EQ(Words()[0].second, 40);
  loads = 0;
  vellum->SetEncoding(TVellum::Windows1252);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(vellum->HTML().Strings(),
            std::vector<std::string>{"Caf\xC3\xA9<COMPONENT NAME=Missing></COMPONENT>"});
  EXPECT_EQ(Words()[0].second, 50);
  vellum->SetEncoding(TVellum::Windows1252);  // no change, no reload
  EXPECT_EQ(loads, 1);
}

TEST_F(VellumEncodingTest, ByteOrderMarkMakesTheLinesUtf8) {
  // Bytes: the mark is dropped from the page, whatever the setting.
  vellum->HTML().Add("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Words(), (std::vector<std::pair<std::string, int32_t>>{{"\xC3\xA9t\xC3\xA9", 30}}));
  EXPECT_EQ(Quire::PageEncodingOf(*vellum), Platform::teUtf8);
  EXPECT_EQ(vellum->GetHTMLLines(), QStringList{QChar(0xFEFF) + QString::fromUtf8("\u00e9t\u00e9")});
  // QStrings that start with it are stored as UTF-8 too, so nothing is lost in the code page.
  vellum->SetHTML(QStringList{QChar(0xFEFF) + Greek});
  EXPECT_EQ(vellum->GetEncoding(), TVellum::Windows1252);
  EXPECT_EQ(Words()[0].first, QString::fromUtf8("\u0393\u03b5\u03b9\u03ac").toUtf8().toStdString());
  vellum->HTML().Clear();
  vellum->HTML().Add("\xC3\xA9");
  EXPECT_EQ(Quire::PageEncodingOf(*vellum), Platform::teWindows1252);
}

TEST_F(VellumEncodingTest, EmbeddedWidgetsGetTheTextsInThePagesEncoding) {
  auto* button = new QPushButton(form.get());
  button->setObjectName(QString::fromUtf8("\u03ba\u03bf\u03c5\u03bc\u03c0\u03af"));  // "κουμπί"
  vellum->SetEncoding(TVellum::Utf8);
  vellum->SetHTML(
      QStringList{QString::fromUtf8("<COMPONENT NAME=\u03ba\u03bf\u03c5\u03bc\u03c0\u03af>"
                                    "<PROP NAME=text VALUE=\"\u039f\u039a \u2713\"></COMPONENT>")});
  EXPECT_EQ(button->text(), QString::fromUtf8("\u039f\u039a \u2713"));
  EXPECT_EQ(button->parentWidget(), vellum->Viewport());

  // A widget the handler supplies without a name takes the page's name, as characters.
  QWidget* supplied = nullptr;
  QString asked;
  QObject::connect(vellum, &THTMLScrollView::componentNotFound,
                   [&](const QString& name, QWidget** component) {
                     asked = name;
                     *component = supplied = new QPushButton(form.get());
                   });
  vellum->SetHTML(QStringList{QString::fromUtf8("<COMPONENT NAME=\u03bd\u03ad\u03bf></COMPONENT>")});
  EXPECT_EQ(asked, QString::fromUtf8("\u03bd\u03ad\u03bf"));
  ASSERT_NE(supplied, nullptr);
  EXPECT_EQ(supplied->objectName(), QString::fromUtf8("\u03bd\u03ad\u03bf"));
}

}  // namespace
