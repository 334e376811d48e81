// The window of `vellum view`, driven in the test's own process on the off-screen platform: it
// names the element under a point, reloads its page when the file changes on disk (also when an
// editor puts a new file in its place), keeps the reader's place, and shows a failed page's error.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#ifdef VELLUM_TOOL_WITH_QT
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "form/App.h"
#include "form/ViewWindow.h"
#endif

namespace {

#ifdef VELLUM_TOOL_WITH_QT

class ViewWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "render_view_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) App = new QApplication(argc, argv);
  }

  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("vellum-view-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Page = Dir / "page.html";
    Write(Page, "<B>Hello</B> world");
    Options.File = Page.string();
    Options.FixedMetrics = true;
    Options.Width = 300;
    Options.Height = 200;
    Window = std::make_unique<VellumTool::TViewWindow>(Options);
    Window->show();
    ASSERT_TRUE(Window->Reload());
  }
  void TearDown() override {
    Window.reset();
    std::filesystem::remove_all(Dir);
  }

  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs the event loop until `done` holds or two seconds pass.
  template <class F>
  static bool Wait(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  QString StatusText() const {
    QString text;
    for (QLabel* label : Window->statusBar()->findChildren<QLabel*>()) text += label->text() + " | ";
    return text;
  }

  static inline QApplication* App = nullptr;
  std::filesystem::path Dir, Page;
  VellumTool::TPageOptions Options;
  std::unique_ptr<VellumTool::TViewWindow> Window;
};

TEST_F(ViewWindow, NamesTheElementUnderAPoint) {
  // "Hello" in bold 10 points: 55 x 20 at the root's padding 4.
  EXPECT_EQ(Window->DescribeAt(5, 5), "label \"Hello\" at 4,4 size 55 x 20");
  EXPECT_EQ(Window->DescribeAt(4 + 55 + 11 + 1, 10), "label \"world\" at 70,4 size 50 x 20");
  EXPECT_EQ(Window->DescribeAt(250, 150), "(250, 150): nothing");  // the root, under no word
}

TEST_F(ViewWindow, NamesTheTableCellUnderAPoint) {
  Write(Page,
        "<TABLE BORDER=1 CELLPADDING=4><TR><TD>one</TD><TD>two</TD></TR><TR><TD "
        "COLSPAN=2>three</TD></TR></TABLE>");
  ASSERT_TRUE(Window->Reload());
  // The first description of each word met along its row, and one of a cell's padding.
  QStringList words;
  QString padding;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      const QString text = Window->DescribeAt(x, y);
      if (text.startsWith("label") && !words.contains(text)) words << text;
      if (text.startsWith("table") && text.contains(" in cell ") && padding.isEmpty()) padding = text;
    }
  ASSERT_EQ(words.size(), 3) << words.join(" | ").toStdString();
  EXPECT_TRUE(words[0].startsWith("label \"one\"") && words[0].endsWith(" in cell 0,0"))
      << words[0].toStdString();
  EXPECT_TRUE(words[1].startsWith("label \"two\"") && words[1].endsWith(" in cell 0,1"))
      << words[1].toStdString();
  EXPECT_TRUE(words[2].startsWith("label \"three\"") && words[2].endsWith(" in cell 1,0"))
      << words[2].toStdString();
  EXPECT_TRUE(padding.endsWith(" in cell 0,0")) << padding.toStdString();
}

TEST_F(ViewWindow, ReloadsWhenTheFileChangesOrIsReplaced) {
  Write(Page, "<H1>Changed</H1>");
  EXPECT_TRUE(Wait([&] { return Window->DescribeAt(5, 5).contains("Changed"); }))
      << Window->DescribeAt(5, 5).toStdString();

  // An editor's save: a new file renamed over the old one. The watch must follow it.
  const auto fresh = Dir / "page.html.new";
  Write(fresh, "Replaced");
  std::filesystem::rename(fresh, Page);
  EXPECT_TRUE(Wait([&] { return Window->DescribeAt(5, 5).contains("Replaced"); }))
      << Window->DescribeAt(5, 5).toStdString();

  Write(Page, "Again");
  EXPECT_TRUE(Wait([&] { return Window->DescribeAt(5, 5).contains("Again"); }))
      << Window->DescribeAt(5, 5).toStdString();
}

TEST_F(ViewWindow, ReloadKeepsTheScrollPosition) {
  std::string tall;
  for (int i = 0; i < 100; ++i) tall += "line<BR>\n";
  Write(Page, tall);
  ASSERT_TRUE(Window->Reload());
  Quire::TVellum& view = Window->findChild<VellumTool::TDemoForm*>()->View();
  view.ScrollTo(300);
  ASSERT_EQ(view.GetVPos() * view.GetVStep(), 300);
  ASSERT_TRUE(Window->Reload());
  EXPECT_EQ(view.GetVPos() * view.GetVStep(), 300);
}

TEST_F(ViewWindow, FailedPageShowsItsError) {
  Write(Page, "<COMPONENT NAME=Timer1></COMPONENT>");
  EXPECT_FALSE(Window->Reload());
  EXPECT_TRUE(StatusText().contains("Parser Exception [COMPONENT]")) << StatusText().toStdString();
  std::filesystem::remove(Page);
  EXPECT_FALSE(Window->Reload());
}

TEST_F(ViewWindow, ReloadsReuseTheWidgetsMadeForAName) {
  Write(Page, "<COMPONENT NAME=Edit1></COMPONENT><COMPONENT NAME=memo7></COMPONENT>");
  ASSERT_TRUE(Window->Reload());
  const QList<QLineEdit*> first = Window->findChildren<QLineEdit*>("EDIT1");
  ASSERT_EQ(first.size(), 1);
  const qsizetype widgets = Window->findChildren<QWidget*>().size();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Window->Reload());
    EXPECT_EQ(Window->findChildren<QLineEdit*>("EDIT1"), first);
    EXPECT_EQ(Window->findChildren<QWidget*>().size(), widgets);
  }
}

// The view hides the widgets a new page no longer names and keeps hidden those the application
// hid: the tool must not hide them itself before a reload.
TEST_F(ViewWindow, ReloadKeepsThePagesWidgetsShown) {
  Write(Page, "<COMPONENT NAME=Edit1></COMPONENT><COMPONENT NAME=Button1></COMPONENT>");
  ASSERT_TRUE(Window->Reload());
  QWidget* edit = Window->findChild<QWidget*>("EDIT1");
  QWidget* button = Window->findChild<QWidget*>("BUTTON1");
  ASSERT_TRUE(edit && button);
  ASSERT_TRUE(edit->isVisible());
  ASSERT_TRUE(Window->Reload());  // the same file
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(button->isVisible());
  Write(Page, "<COMPONENT NAME=Edit1></COMPONENT>");
  ASSERT_TRUE(Window->Reload());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_FALSE(button->isVisible());
}

// Page words and file names in the status bar are text, never rich text that names a picture.
TEST_F(ViewWindow, ShowsTextAsItIs) {
  Write(Page, "&lt;img&nbsp;src=/dev/zero&gt;");
  ASSERT_TRUE(Window->Reload());
  EXPECT_TRUE(Window->DescribeAt(5, 5).contains("<img")) << Window->DescribeAt(5, 5).toStdString();
  for (QLabel* label : Window->statusBar()->findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

// A watched page replaced by a pipe no one writes: refused at once, with the reason shown.
TEST_F(ViewWindow, APipeInThePagesPlaceIsRefused) {
  std::filesystem::remove(Page);
  ASSERT_EQ(::mkfifo(Page.c_str(), 0600), 0);
  EXPECT_FALSE(Window->Reload());
  EXPECT_TRUE(StatusText().contains("not a regular file")) << StatusText().toStdString();
}

#else

TEST(ViewWindow, NeedsTheQtBuild) {
  GTEST_SKIP() << "view needs the Qt build of the tool";
}

#endif

}  // namespace
