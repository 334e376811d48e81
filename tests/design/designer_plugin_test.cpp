// dQuire5 as Qt Designer loads it: the plugin file, its widget-box entry, and the task menu that
// its extension factory gives a TVellum on a form.
#include <gtest/gtest.h>

#include <QAction>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QXmlStreamReader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "DesignTestSupport.h"
#include "view/HTMLScrollView_p.h"
#include "view/Package.h"
#include "view/Vellum.h"

namespace {

// A form editor core with only what a custom-widget plugin touches: the extension manager.
class TBareCore : public QDesignerFormEditorInterface {
 public:
  TBareCore() { setExtensionManager(new QExtensionManager(this)); }
};

class DesignerPluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Loader = new QPluginLoader(QStringLiteral(VELLUM_DESIGNER_PLUGIN));
    Collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(Loader->instance());
  }
  static void TearDownTestSuite() {
    delete Loader;  // the plugin stays loaded: Qt unloads plugins only at exit
    Loader = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(Collection, nullptr) << Loader->errorString().toStdString();
    ASSERT_EQ(Collection->customWidgets().size(), 1);
    Widget = Collection->customWidgets().first();
  }

  // Designer's own lookup for a double click: the preferred action, else the first one.
  static QAction* DoubleClickAction(QDesignerTaskMenuExtension* menu) {
    if (QAction* a = menu->preferredEditAction()) return a;
    return menu->taskActions().isEmpty() ? nullptr : menu->taskActions().first();
  }

  static QPluginLoader* Loader;
  static QDesignerCustomWidgetCollectionInterface* Collection;
  QDesignerCustomWidgetInterface* Widget = nullptr;
};

QPluginLoader* DesignerPluginTest::Loader = nullptr;
QDesignerCustomWidgetCollectionInterface* DesignerPluginTest::Collection = nullptr;

TEST_F(DesignerPluginTest, DescribesTheVellumForTheWidgetBox) {
  const QJsonObject meta = Loader->metaData().value("MetaData").toObject();
  EXPECT_EQ(meta.value("Description").toString(), "amber-loom Vellum");
  EXPECT_EQ(meta.value("Description").toString(), Quire::PackageDescription());
  EXPECT_EQ(Loader->metaData().value("IID").toString(),
            "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface");

  EXPECT_EQ(Widget->name(), "Quire::TVellum") << "the class name the meta-object gives, which uic writes";
  EXPECT_EQ(Widget->group(), "amber-loom");
  EXPECT_TRUE(Widget->isContainer());
  EXPECT_EQ(Widget->includeFile(), "view/Vellum.h");
  EXPECT_TRUE(Widget->whatsThis().startsWith("amber-loom Vellum")) << Widget->whatsThis().toStdString();
  EXPECT_FALSE(Widget->toolTip().isEmpty());
  const QIcon icon = Widget->icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(24, 24).isNull());
  EXPECT_FALSE(Quire::PaletteImage().isNull()) << "the icon is the runtime library's TVELLUM image";

  // The default geometry and class that a drop from the widget box creates.
  QXmlStreamReader xml(Widget->domXml());
  QString widgetClass, objectName;
  int width = 0, height = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"widget" && widgetClass.isEmpty()) {
      widgetClass = xml.attributes().value("class").toString();
      objectName = xml.attributes().value("name").toString();
    } else if (xml.name() == u"width") {
      width = xml.readElementText().toInt();
    } else if (xml.name() == u"height") {
      height = xml.readElementText().toInt();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(widgetClass, "Quire::TVellum");
  EXPECT_EQ(objectName, "vellum");
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);

  // What it makes is the runtime class, with the properties the property editor shows.
  std::unique_ptr<QWidget> made(Widget->createWidget(nullptr));
  auto* vellum = qobject_cast<Quire::TVellum*>(made.get());
  ASSERT_NE(vellum, nullptr);
  EXPECT_STREQ(vellum->metaObject()->className(), "Quire::TVellum");
  for (const char* name : {"HTML", "Color"}) {
    const QMetaProperty p = vellum->metaObject()->property(vellum->metaObject()->indexOfProperty(name));
    EXPECT_TRUE(p.isValid() && p.isWritable() && p.isDesignable()) << name;
  }
  EXPECT_TRUE(vellum->setProperty("HTML", QStringList{"<B>bold</B> text"}));
  ASSERT_NE(Quire::PageRootOf(*vellum), nullptr);
  EXPECT_GT(Quire::PageRootOf(*vellum)->GetElementCount(), 0);
}

TEST_F(DesignerPluginTest, TaskMenuHoldsOneRefreshThatRefreshesOnce) {
  TBareCore core;
  Widget->initialize(&core);
  EXPECT_TRUE(Widget->isInitialized());

  DesignTest::TRefreshProbe probe([&](QWidget* form) {
    auto* vellum = qobject_cast<Quire::TVellum*>(Widget->createWidget(form));
    EXPECT_NE(vellum, nullptr);
    return vellum;
  });
  auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), probe.Vellum);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->taskActions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "Refresh");
  EXPECT_EQ(probe.RefreshesDuring([&] { actions[0]->trigger(); }), 1);
  EXPECT_EQ(probe.RefreshesDuring([&] { actions[0]->trigger(); }), 1) << "and again on the next use";

  EXPECT_EQ(menu->preferredEditAction(), actions[0]);
  QAction* doubleClick = DoubleClickAction(menu);
  ASSERT_NE(doubleClick, nullptr);
  EXPECT_EQ(probe.RefreshesDuring([&] { doubleClick->trigger(); }), 1);

  // Other widgets on the form get no task menu from us.
  QWidget plain(probe.Form.get());
  EXPECT_EQ(qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), &plain), nullptr);
}

// Designer may make a new core (Qt Creator does per editor session); each one gets the factory,
// and once only, however often it initialises the plugin.
TEST_F(DesignerPluginTest, EveryCoreGetsTheTaskMenu) {
  for (int round = 0; round < 2; ++round) {
    TBareCore core;
    Widget->initialize(&core);
    Widget->initialize(&core);
    std::unique_ptr<QWidget> made(Widget->createWidget(nullptr));
    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), made.get());
    ASSERT_NE(menu, nullptr) << "core " << round;
    EXPECT_EQ(menu->taskActions().size(), 1) << "core " << round;
    // Made for a form editor: a page that fails shows its error in the view.
    auto* view = qobject_cast<Quire::THTMLScrollView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetShowLoadErrors() && view->GetDesigning()) << "core " << round;
  }
}

}  // namespace
