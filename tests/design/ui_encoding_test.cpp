// A form that sets Encoding, read with QUiLoader through the plugin as Designer writes it (the
// property by its enum key) and as a hand-written file might order it: the page keeps its
// characters either way.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFormBuilder>
#include <QUiLoader>
#include <memory>
#include <string>

#include "layout/Group.h"
#include "layout/Label.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace {

// "Καλημέρα κόσμε"
const QString Greek =
    QString::fromUtf8("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5");

// The two forms differ only in the order of the properties, and the loader sets them in document
// order. The Greek text goes in as UTF-8 bytes, matching the XML declaration.
QByteArray Form(bool encodingFirst) {
  const QByteArray encoding = "<property name=\"Encoding\"><enum>Quire::TVellum::Utf8</enum></property>";
  const QByteArray html =
      "<property name=\"HTML\"><stringlist><string>" + Greek.toUtf8() + "</string></stringlist></property>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>F</class>"
         "<widget class=\"QWidget\" name=\"F\"><widget class=\"Quire::TVellum\" name=\"vellum\">" +
         (encodingFirst ? encoding + html : html + encoding) + "</widget></widget></ui>";
}

TEST(UiEncodingTest, FormsSetTheEncodingAndKeepTheCharacters) {
  for (bool encodingFirst : {true, false}) {
    SCOPED_TRACE(encodingFirst ? "Encoding before HTML" : "HTML before Encoding");
    QUiLoader loader;
    loader.addPluginPath(QStringLiteral(VELLUM_DESIGNER_PLUGIN_DIR));
    QByteArray text = Form(encodingFirst);
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    auto* vellum = form->findChild<Quire::TVellum*>("vellum");
    ASSERT_NE(vellum, nullptr);
    EXPECT_EQ(vellum->GetEncoding(), Quire::TVellum::Utf8);
    EXPECT_EQ(vellum->GetHTMLLines(), QStringList{Greek});
    EXPECT_EQ(vellum->HTML().Strings(), std::vector<std::string>{Greek.toUtf8().toStdString()});
    form->show();
    ASSERT_NE(Quire::PageRootOf(*vellum), nullptr);
    // The page's words were read as UTF-8.
    EXPECT_EQ(vellum->toPlainText().split(' ').value(0), Greek.split(' ')[0]);
  }
}

// Designer writes the property it reads: at the default encoding a page of characters outside
// Windows-1252 must survive the save and the load of its form, although the page shows "?".
TEST(UiEncodingTest, DefaultEncodingSavesTheCharactersGiven) {
  const QStringList lines{"<P>" + Greek + "</P>"};
  QWidget form;
  form.setObjectName("F");
  auto* vellum = new Quire::TVellum(&form);
  vellum->setObjectName("vellum");
  ASSERT_EQ(vellum->GetEncoding(), Quire::TVellum::Windows1252);
  ASSERT_TRUE(vellum->setProperty("HTML", lines));
  EXPECT_EQ(vellum->property("HTML").toStringList(), lines);
  const std::string asBytes = "<P>" + std::string(8, '?') + " " + std::string(5, '?') + "</P>";
  EXPECT_EQ(vellum->HTML().Strings(), std::vector<std::string>{asBytes});

  QFormBuilder writer;
  writer.addPluginPath(QStringLiteral(VELLUM_DESIGNER_PLUGIN_DIR));
  QByteArray ui;
  QBuffer out(&ui);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  writer.save(&out, &form);
  out.close();
  ASSERT_TRUE(ui.contains(Greek.toUtf8())) << ui.toStdString();

  QUiLoader loader;
  loader.addPluginPath(QStringLiteral(VELLUM_DESIGNER_PLUGIN_DIR));
  QBuffer in(&ui);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  std::unique_ptr<QWidget> loaded(loader.load(&in));
  ASSERT_NE(loaded, nullptr) << loader.errorString().toStdString();
  auto* again = loaded->findChild<Quire::TVellum*>("vellum");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->property("HTML").toStringList(), lines);
  // A byte edit makes the bytes the lines again.
  again->HTML().Add("<P>x</P>");
  EXPECT_EQ(again->GetHTMLLines(), (QStringList{QString::fromStdString(asBytes), "<P>x</P>"}));
}

}  // namespace
