// dQuire5 inside Qt Designer's own form editor: found by Designer's plugin manager, offered in
// the widget box as a container, the bundled form opened in a form window, and a double click on
// the view running its Refresh command once.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <QtDesigner/QDesignerActionEditorInterface>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerObjectInspectorInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtDesigner/QExtensionManager>
#include <memory>

#include "DesignTestSupport.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace {

TEST(DesignerCoreTest, TheFormEditorOffersAndRefreshesTheView) {
  DesignTest::TCountingMetrics metrics;
  // Designer looks for plugins in the designer/ folder of every library path.
  QDir plugins(QStringLiteral(VELLUM_DESIGNER_PLUGIN_DIR));
  ASSERT_TRUE(plugins.cdUp());
  QCoreApplication::addLibraryPath(plugins.absolutePath());

  QDesignerComponents::initializeResources();
  std::unique_ptr<QDesignerFormEditorInterface> core(QDesignerComponents::createFormEditor(nullptr));
  QDesignerComponents::createTaskMenu(core.get(), core.get());
  QDesignerComponents::initializePlugins(core.get());
  // The panes Designer's main window gives its core; the form window manager relies on them.
  auto topLevel = std::make_unique<QMainWindow>();
  core->setTopLevel(topLevel.get());
  core->setWidgetBox(QDesignerComponents::createWidgetBox(core.get(), topLevel.get()));
  core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core.get(), topLevel.get()));
  core->setObjectInspector(QDesignerComponents::createObjectInspector(core.get(), topLevel.get()));
  core->setActionEditor(QDesignerComponents::createActionEditor(core.get(), topLevel.get()));
  core->setIntegration(new QDesignerIntegration(core.get(), core.get()));

  QDesignerWidgetDataBaseInterface* db = core->widgetDataBase();
  const int index = db->indexOfClassName("Quire::TVellum");
  ASSERT_GE(index, 0) << "the plugin was not found";
  QDesignerWidgetDataBaseItemInterface* item = db->item(index);
  EXPECT_EQ(item->group(), "amber-loom");
  EXPECT_TRUE(item->isContainer());
  EXPECT_TRUE(item->isCustom());
  EXPECT_FALSE(item->icon().isNull());

  // Designer always hosts a form window in a window of its own.
  auto host = std::make_unique<QWidget>();
  QDesignerFormWindowInterface* window = core->formWindowManager()->createFormWindow(host.get());
  QFile file(QStringLiteral(VELLUM_FORMS_DIR "/vellum-form.ui"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(window->setContents(&file));
  ASSERT_NE(window->mainContainer(), nullptr);
  auto* vellum = window->mainContainer()->findChild<Quire::TVellum*>("vellum");
  ASSERT_NE(vellum, nullptr);
  Quire::SetPageMeasurer(*vellum, &metrics);
  window->resize(520, 400);
  host->resize(520, 400);
  host->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  core->formWindowManager()->setActiveFormWindow(window);

  // The dropped widgets are Designer-managed children of the view, placed by its page.
  ASSERT_NE(Quire::PageRootOf(*vellum), nullptr);
  const auto placed = DesignTest::PlacedControls(*vellum);
  ASSERT_EQ(placed.size(), 3u);
  for (const auto& p : placed) {
    ASSERT_NE(p.Widget, nullptr);
    EXPECT_TRUE(window->isManaged(p.Widget)) << p.Widget->objectName().toStdString();
    EXPECT_EQ(p.Widget->pos(), p.PagePos);
  }
  // The page took them into its viewport; the form still saves them as the view's children.
  const QString saved = window->contents();
  for (const auto& p : placed)
    EXPECT_TRUE(saved.contains(QStringLiteral("name=\"%1\"").arg(p.Widget->objectName())))
        << p.Widget->objectName().toStdString();

  auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core->extensionManager(), vellum);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->taskActions().size(), 1);
  EXPECT_EQ(menu->taskActions()[0]->text(), "Refresh");

  // A double click on an empty spot of the view, as a person does it: a click selects it first.
  window->clearSelection(false);
  window->selectWidget(vellum, true);
  const QPoint spot(vellum->ClientWidth() - 20, vellum->ClientHeight() - 20);
  ASSERT_EQ(vellum->childAt(spot), vellum->Viewport());
  QTest::mouseClick(vellum->Viewport(), Qt::LeftButton, {}, spot);
  QTest::qWait(50);

  // One refresh of the settled, shown page is the unit (painting measures too).
  Quire::THTMLGroup* root = Quire::PageRootOf(*vellum);
  int64_t before = metrics.Calls;
  vellum->RefreshPage();
  const int64_t perRefresh = metrics.Calls - before;
  ASSERT_GT(perRefresh, 0);

  before = metrics.Calls;
  QTest::mouseDClick(vellum->Viewport(), Qt::LeftButton, {}, spot);
  QTest::qWait(50);  // Designer runs the preferred action from the event loop
  EXPECT_EQ(metrics.Calls - before, perRefresh) << "one refresh";
  EXPECT_EQ(Quire::PageRootOf(*vellum), root) << "refreshed, not rebuilt";

  before = metrics.Calls;
  menu->taskActions()[0]->trigger();
  EXPECT_EQ(metrics.Calls - before, perRefresh) << "the context menu's Refresh";

  host.reset();
  topLevel.reset();
  core.reset();
}

}  // namespace
