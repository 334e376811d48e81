// Widgets on the page: the clipped client area they live in, which widgets of the form a page
// may take, and what becomes of the widgets a new page no longer names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/VCLControl.h"
#include "platform/TextMeasure.h"
#include "qt/QtControls.h"
#include "support/qt/FormFixture.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

using namespace Quire;

namespace {

// Collects the warnings Qt is given while it lives.
class TWarnings {
 public:
  TWarnings() {
    Previous = qInstallMessageHandler(&TWarnings::Handle);
    Current = this;
  }
  ~TWarnings() {
    qInstallMessageHandler(Previous);
    Current = nullptr;
  }
  std::vector<QString> Messages;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (Current && type == QtWarningMsg) Current->Messages.push_back(text);
  }
  static inline TWarnings* Current = nullptr;
  QtMessageHandler Previous = nullptr;
};

class PageWidgetsTest : public TVellumFormTest {
 protected:
  void SetUp() override {
    TVellumFormTest::SetUp();
    vellum->SetOnComponentNotFound([this](THTMLScrollView*, const std::string& name, QWidget*& component) {
      asked.push_back(name);
      if (supply) component = supply(name);
    });
  }
  void Show() { ShowSettled(); }
  // The widget of the page's n-th element, or null.
  QWidget* Embedded(int n) {
    THTMLVCLControl* element = Quire::ElementAs<THTMLVCLControl>(Quire::PageRootOf(*vellum)->GetElement(n));
    return element ? QuireQt::TQtComponents::WidgetOf(element->Control) : nullptr;
  }

  std::vector<std::string> asked;
  std::function<QWidget*(const std::string&)> supply;
};

TEST_F(PageWidgetsTest, AWidgetPastTheClientEdgeNeverCoversABar) {
  auto* big = new QWidget(vellum);
  big->setObjectName("Big");
  big->setAutoFillBackground(true);
  QPalette red = big->palette();
  red.setColor(QPalette::Window, Qt::red);
  big->setPalette(red);
  big->resize(2000, 2000);
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Big></COMPONENT>"});
  Show();
  ASSERT_EQ(big->parentWidget(), vellum->Viewport());
  EXPECT_EQ(vellum->Viewport()->geometry(), vellum->ClientRect());
  // What reached the screen, not a fresh rendering of the widget.
  const QImage shot = form->screen()->grabWindow(form->winId()).toImage();
  const qreal dpr = shot.devicePixelRatio();
  for (QScrollBar* bar : {vellum->VertBar(), vellum->HorzBar()}) {
    const QRect r = bar->geometry();
    int redPixels = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (shot.pixelColor(int(x * dpr), int(y * dpr)) == QColor(Qt::red)) ++redPixels;
    EXPECT_EQ(redPixels, 0) << bar->orientation();
  }
  // The bar under the widget still takes the mouse.
  const QPoint onHorzBar = vellum->HorzBar()->geometry().center();
  EXPECT_EQ(vellum->childAt(onHorzBar), vellum->HorzBar());
}

TEST_F(PageWidgetsTest, ALoadAndARefreshRepaintTheScreenAtOnce) {
  Show();
  const auto screenAt = [&](QPoint client) {
    const QImage shot = form->screen()->grabWindow(form->winId()).toImage();
    const QPoint p = vellum->mapTo(form.get(), client) * shot.devicePixelRatio();
    return shot.pixelColor(p);
  };
  // No event loop turn in between: the page is on the screen when the call returns.
  vellum->SetHTML(QStringList{"<BODY BGCOLOR=#FF0000>"});
  EXPECT_EQ(screenAt(QPoint(150, 100)), QColor(Qt::red));
  vellum->SetColor(QColor(0, 0, 255));
  vellum->SetHTML(QStringList{"x"});
  EXPECT_EQ(screenAt(QPoint(150, 100)), QColor(0, 0, 255));
  vellum->SetColor(QColor(0, 255, 0));  // a refresh
  EXPECT_EQ(screenAt(QPoint(150, 100)), QColor(0, 255, 0));
}

TEST_F(PageWidgetsTest, OnlyOrdinaryWidgetsAreTakenIntoTheViewport) {
  // A sibling of the view on the form (the usual code snippet), a widget in a layout, a window.
  auto* sibling = new QLineEdit(form.get());
  sibling->setObjectName("NameEdit");
  auto* panel = new QWidget(form.get());
  panel->setGeometry(320, 0, 150, 100);
  auto* inLayout = new QLineEdit;
  inLayout->setObjectName("Laid");
  (new QVBoxLayout(panel))->addWidget(inLayout);
  auto* dialog = new QDialog(form.get());
  dialog->setObjectName("Dialog1");
  TWarnings warnings;
  vellum->SetHTML(
      QStringList{"<COMPONENT NAME=nameedit></COMPONENT><COMPONENT NAME=Laid></COMPONENT>"
                  "<COMPONENT NAME=Dialog1></COMPONENT>"});
  EXPECT_EQ(sibling->parentWidget(), vellum->Viewport());
  EXPECT_EQ(sibling->objectName(), "NameEdit");
  EXPECT_EQ(Embedded(0), sibling);
  EXPECT_EQ(sibling->pos(), QPoint(4, 4));
  EXPECT_EQ(inLayout->parentWidget(), panel);
  EXPECT_EQ(dialog->parentWidget(), form.get());
  EXPECT_EQ(Embedded(1), nullptr);
  EXPECT_EQ(Embedded(2), nullptr);
  // Not taken counts as not found: the event is asked, and a warning says why.
  EXPECT_EQ(asked, (std::vector<std::string>{"LAID", "DIALOG1"}));
  ASSERT_EQ(warnings.Messages.size(), 2u);
  EXPECT_TRUE(warnings.Messages[0].contains("layout")) << warnings.Messages[0].toStdString();
  EXPECT_TRUE(warnings.Messages[1].contains("window")) << warnings.Messages[1].toStdString();
}

TEST_F(PageWidgetsTest, TheMainWindowsPartsAreNeverTaken) {
  auto window = std::make_unique<QMainWindow>();
  auto* view = new TVellum;
  window->setCentralWidget(view);
  window->statusBar()->setObjectName("statusbar");
  window->addToolBar("Tools")->setObjectName("Tools");
  TWarnings warnings;
  view->SetHTML(QStringList{"<COMPONENT NAME=statusbar></COMPONENT><COMPONENT NAME=tools></COMPONENT>"});
  for (QWidget* part : {static_cast<QWidget*>(window->statusBar()), window->findChild<QWidget*>("Tools")})
    EXPECT_EQ(part->parentWidget(), window.get());
  ASSERT_EQ(warnings.Messages.size(), 2u);
  EXPECT_TRUE(warnings.Messages[0].contains("status bar")) << warnings.Messages[0].toStdString();
  EXPECT_TRUE(warnings.Messages[1].contains("tool bar")) << warnings.Messages[1].toStdString();
}

TEST_F(PageWidgetsTest, ASuppliedOrphanIsTakenAndNamedSoTheNextLoadFindsIt) {
  QPointer<QPushButton> made;
  supply = [&](const std::string&) -> QWidget* {
    made = new QPushButton("Go");  // no parent, no name
    made->resize(75, 25);
    return made;
  };
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Go></COMPONENT>"});
  ASSERT_TRUE(made);
  EXPECT_EQ(made->parentWidget(), vellum->Viewport());
  EXPECT_FALSE(made->isWindow());
  EXPECT_EQ(made->objectName(), "Go");  // as the page wrote it
  vellum->ReloadPage();
  vellum->ReloadPage();
  EXPECT_EQ(asked.size(), 1u) << "found by its name from then on";
  EXPECT_EQ(vellum->Viewport()->findChildren<QPushButton*>().size(), 1);
}

TEST_F(PageWidgetsTest, ASecondPageHidesTheWidgetsItDropped) {
  auto* kept = new QLineEdit(vellum);
  kept->setObjectName("Kept");
  auto* dropped = new QLineEdit(vellum);
  dropped->setObjectName("Dropped");
  auto* never = new QLineEdit(vellum->Viewport());  // no page names it
  never->setObjectName("Never");
  never->move(100, 150);
  Show();
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Kept></COMPONENT><COMPONENT NAME=Dropped></COMPONENT>"});
  EXPECT_TRUE(kept->isVisible());
  EXPECT_TRUE(dropped->isVisible());
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Kept></COMPONENT>"});
  EXPECT_TRUE(kept->isVisible());
  EXPECT_FALSE(dropped->isVisible());
  EXPECT_TRUE(never->isVisible()) << "left as the application set it";
  EXPECT_EQ(never->pos(), QPoint(100, 150));
  // Named again, it shows again.
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Dropped></COMPONENT>"});
  EXPECT_TRUE(dropped->isVisible());
  EXPECT_FALSE(kept->isVisible());
}

}  // namespace

namespace {

// Counts the passes that measure the page: every reflow measures each word once.
class TCountingMetrics final : public Platform::TTextMeasurer {
 public:
  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override {
    ++Calls;
    return Fixed.TextExtent(text, font);
  }
  Platform::TFixedMetrics Fixed;
  int Calls = 0;
};

TEST_F(PageWidgetsTest, AnUnresizedWidgetIsMeasuredAtItsSizeHint) {
  auto* button = new QPushButton("A rather long caption", form.get());
  button->setObjectName("Go");
  ASSERT_FALSE(button->testAttribute(Qt::WA_Resized));
  vellum->SetHTML(QStringList{"<COMPONENT NAME=Go></COMPONENT> next"});
  EXPECT_EQ(button->size(), button->sizeHint());
  const auto& next = Quire::PageRootOf(*vellum)->GetElement(1);
  EXPECT_GE(next.Left, button->sizeHint().width()) << "the next word does not overlap it";

  // It follows its size hint as a layout would: a longer caption re-formats the page.
  Show();
  button->setText("A caption longer than the one before");
  QApplication::processEvents();  // the new hint
  QApplication::processEvents();  // the pass it asks for
  EXPECT_EQ(button->size(), button->sizeHint());
  EXPECT_GE(Quire::PageRootOf(*vellum)->GetElement(1).Left, button->width());
}

// A PROP that changes a widget's hint, with the form not shown yet (no layout request comes):
// the widget takes its new hint; one the page sizes by PROP keeps that size.
TEST_F(PageWidgetsTest, APropsNewHintIsTakenBeforeTheFormIsShown) {
  auto* check = new QCheckBox(form.get());
  check->setObjectName("Remember");
  auto* sized = new QCheckBox(form.get());
  sized->setObjectName("Sized");
  vellum->SetHTML(
      QStringList{"<COMPONENT NAME=Remember><PROP NAME=text VALUE=\"Remember me on this computer\">"
                  "</COMPONENT> next <COMPONENT NAME=Sized><PROP NAME=text VALUE=\"Also a long text\">"
                  "<PROP NAME=width VALUE=40></COMPONENT>"});
  EXPECT_EQ(check->size(), check->sizeHint());
  EXPECT_GE(Quire::PageRootOf(*vellum)->GetElement(1).Left, check->sizeHint().width());
  EXPECT_EQ(sized->width(), 40);
  Show();
  QApplication::processEvents();
  EXPECT_EQ(check->size(), check->sizeHint());
  EXPECT_EQ(sized->width(), 40);
}

TEST_F(PageWidgetsTest, ChangesOfAPlacedWidgetReformatOncePerTurn) {
  TCountingMetrics metrics;
  Quire::SetPageMeasurer(*vellum, &metrics);
  auto* edit = new QLineEdit(form.get());
  edit->setObjectName("Edit1");
  edit->resize(100, 20);
  auto* other = new QLineEdit(form.get());
  other->setObjectName("Edit2");
  other->resize(100, 20);
  vellum->SetHTML(QStringList{"a <COMPONENT NAME=Edit1></COMPONENT> b <COMPONENT NAME=Edit2></COMPONENT> c"});
  Show();
  QApplication::processEvents();
  metrics.Calls = 0;
  THTMLGroup* root = Quire::PageRootOf(*vellum);
  const int32_t bLeft = root->GetElement(2).Left;

  // Three changes by the application in one turn: one pass, no parse.
  edit->resize(150, 20);
  edit->resize(160, 20);
  other->resize(50, 20);
  EXPECT_EQ(metrics.Calls, 0) << "nothing before the event loop turns";
  QApplication::processEvents();
  EXPECT_EQ(Quire::PageRootOf(*vellum), root) << "laid out again, not rebuilt";
  EXPECT_EQ(root->GetElement(2).Left, bLeft + 60);
  const int perPass = metrics.Calls;
  EXPECT_GT(perPass, 0);
  QApplication::processEvents();
  EXPECT_EQ(metrics.Calls, perPass) << "one pass";

  // Hidden by the application: it stays hidden through the next layout.
  other->hide();
  QApplication::processEvents();
  EXPECT_FALSE(other->isVisible());
  vellum->RefreshPage();
  EXPECT_FALSE(other->isVisible());
  other->show();
  QApplication::processEvents();
  EXPECT_TRUE(other->isVisible());
}

TEST_F(PageWidgetsTest, FocusScrollsAWidgetBelowTheFoldIntoView) {
  auto* first = new QLineEdit(form.get());
  first->setObjectName("First");
  first->resize(100, 20);
  auto* below = new QLineEdit(form.get());
  below->setObjectName("Below");
  below->resize(100, 20);
  QStringList lines{"<COMPONENT NAME=First></COMPONENT><BR>"};
  for (int i = 0; i < 30; ++i) lines << "line<BR>";
  lines << "<COMPONENT NAME=Below></COMPONENT><BR>more<BR>and more";
  vellum->SetHTML(lines);
  Show();
  form->activateWindow();
  first->setFocus();
  QApplication::processEvents();
  const int32_t pageTop = QuireQt::WidgetTag(below);
  ASSERT_GT(pageTop, vellum->ClientHeight());
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(below->hasFocus());
  // Shown whole, by the least number of steps: its bottom within the last step of the client.
  EXPECT_GE(below->y(), 0);
  EXPECT_LE(below->y() + below->height(), vellum->ClientHeight());
  EXPECT_GT(below->y() + below->height(), vellum->ClientHeight() - vellum->GetVStep());
  // Back up to the first: scrolled so that its top shows.
  QTest::keyClick(below, Qt::Key_Backtab);
  ASSERT_TRUE(first->hasFocus());
  EXPECT_EQ(first->y(), 4);
}

TEST_F(PageWidgetsTest, DeletingTheViewGivesTheFormsWidgetsBack) {
  auto* sibling = new QLineEdit(form.get());
  sibling->setObjectName("NameEdit");
  auto* panel = new QWidget(form.get());
  auto* inPanel = new QPushButton(panel);
  inPanel->setObjectName("Go");
  QPointer<QPushButton> orphan;
  supply = [&](const std::string&) -> QWidget* { return orphan = new QPushButton("Made"); };
  Show();
  vellum->SetHTML(
      QStringList{"<COMPONENT NAME=NameEdit></COMPONENT><COMPONENT NAME=Go></COMPONENT>"
                  "<COMPONENT NAME=Made></COMPONENT>"});
  ASSERT_EQ(sibling->parentWidget(), vellum->Viewport());
  ASSERT_EQ(inPanel->parentWidget(), vellum->Viewport());
  // A page that no longer names one: hidden in the viewport, still given back.
  vellum->SetHTML(QStringList{"<COMPONENT NAME=NameEdit></COMPONENT>"});
  QPointer<QLineEdit> edit = sibling;
  QPointer<QPushButton> button = inPanel;
  delete vellum;
  ASSERT_TRUE(edit);
  ASSERT_TRUE(button);
  EXPECT_EQ(edit->parentWidget(), form.get());
  EXPECT_EQ(button->parentWidget(), panel);
  EXPECT_FALSE(edit->isVisible());
  edit->show();  // the application's to place and show again
  EXPECT_TRUE(edit->isVisible());
  // The widget the event handed over without a parent was the view's.
  EXPECT_FALSE(orphan);
}

// The view in a splitter of a main window's central widget: the page's widgets are looked up in
// the whole window, those below the view's parent first; the splitter's panes stay in it.
TEST_F(PageWidgetsTest, TheWindowIsSearchedAndSplitterPanesAreRefused) {
  QMainWindow window;
  auto* central = new QWidget;
  window.setCentralWidget(central);
  auto* outer = new QLineEdit(&window);  // first in the window's order
  outer->setObjectName("Twin");
  auto* extra = new QLineEdit(central);  // the window's, not the view's parent's
  extra->setObjectName("extraEdit");
  auto* splitter = new QSplitter(central);
  auto* view = new TVellum;
  splitter->addWidget(view);
  auto* browser = new QTextBrowser;
  browser->setObjectName("browser");
  splitter->addWidget(browser);
  auto* panel = new QWidget;
  splitter->addWidget(panel);
  auto* inner = new QLineEdit(panel);
  inner->setObjectName("twin");
  std::vector<std::string> names;
  QPointer<QSlider> slider;
  view->SetOnComponentNotFound([&](THTMLScrollView*, const std::string& name, QWidget*& component) {
    names.push_back(name);
    if (name == "EXTRASLIDER") component = slider = new QSlider;
  });
  TWarnings warnings;
  view->SetHTML(
      QStringList{"<COMPONENT NAME=extraedit></COMPONENT><COMPONENT NAME=twin></COMPONENT>"
                  "<COMPONENT NAME=Browser></COMPONENT><COMPONENT NAME=extraSlider></COMPONENT>"});
  EXPECT_EQ(extra->parentWidget(), view->Viewport());
  EXPECT_EQ(inner->parentWidget(), view->Viewport());
  EXPECT_EQ(outer->parentWidget(), &window);
  EXPECT_EQ(browser->parentWidget(), splitter);
  EXPECT_EQ(splitter->indexOf(browser), 1);
  ASSERT_EQ(warnings.Messages.size(), 1u);
  EXPECT_TRUE(warnings.Messages[0].contains("splitter")) << warnings.Messages[0].toStdString();
  // The event keeps the upper-cased name; the widget it supplied takes the name as written.
  EXPECT_EQ(names, (std::vector<std::string>{"BROWSER", "EXTRASLIDER"}));
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->objectName(), "extraSlider");
  EXPECT_EQ(slider->parentWidget(), view->Viewport());
}

TEST_F(PageWidgetsTest, EnsureWidgetVisibleAndClearSelection) {
  auto* below = new QLineEdit(form.get());
  below->setObjectName("Below");
  below->resize(100, 20);
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << "line<BR>";
  lines << "<COMPONENT NAME=Below></COMPONENT><BR>more";
  vellum->SetHTML(lines);
  Show();
  ASSERT_GT(below->y(), vellum->ClientHeight());
  vellum->ensureWidgetVisible(below);
  EXPECT_GE(below->y(), 0);
  EXPECT_LE(below->y() + below->height(), vellum->ClientHeight());
  vellum->selectAll();
  ASSERT_TRUE(vellum->hasSelectedText());
  vellum->clearSelection();
  EXPECT_FALSE(vellum->hasSelectedText());
  EXPECT_TRUE(vellum->selectedText().isEmpty());
}

// Tab goes through the page's widgets in page order, whatever order the form made them in; a
// widget the page does not place follows them as before. The view takes the room a layout offers.
TEST_F(PageWidgetsTest, TabFollowsThePageAndTheViewExpandsAsAScrollArea) {
  EXPECT_EQ(vellum->sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
  std::vector<QLineEdit*> edits;
  for (const char* name : {"third", "second", "first"}) {
    edits.push_back(new QLineEdit(form.get()));
    edits.back()->setObjectName(name);
  }
  auto* outside = new QPushButton("outside", form.get());
  vellum->setHtml(
      "<COMPONENT NAME=first></COMPONENT> <COMPONENT NAME=second></COMPONENT>"
      "<BR><COMPONENT NAME=third></COMPONENT> <COMPONENT NAME=first></COMPONENT>");
  Show();
  QLineEdit *first = edits[2], *second = edits[1], *third = edits[0];
  first->setFocus();
  ASSERT_TRUE(first->hasFocus());
  for (QWidget* next : std::vector<QWidget*>{second, third, outside}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), third);
}

}  // namespace
