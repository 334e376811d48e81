// `vellum render`: pixels of pictures painted through the view at a client size and a scroll
// position, of the whole page, with the embedded widgets; the clamping of a scroll past the
// page; no picture reported as written when it is not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "ToolRun.h"

#ifdef VELLUM_TOOL_WITH_QT
#include <QColor>
#include <QImage>
#endif

using namespace ToolTest;

namespace {

#ifdef VELLUM_TOOL_WITH_QT

class RenderTool : public testing::Test {
 protected:
  void SetUp() override { Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  TToolResult Run(std::string_view page, std::vector<std::string> args) {
    const auto path = Dir / "page.html";
    WriteBytes(path, page);
    args.insert(args.begin(), {"render", path.string(), "-o", Png().string()});
    return RunTool(args, Dir);
  }
  std::filesystem::path Png() const { return Dir / "out.png"; }

  // The picture of `page`, which must be rendered.
  QImage Render(std::string_view page, std::vector<std::string> args) {
    const auto r = Run(page, std::move(args));
    EXPECT_EQ(r.Status, 0) << r.Err;
    QImage image(QString::fromStdString(Png().string()));
    EXPECT_FALSE(image.isNull());
    return image;
  }

  std::filesystem::path Dir;
};

QRgb Rgb(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

// Two bands of 300 pixels, red over green, in a view 100 x 100: a page 600 high.
constexpr const char* Bands =
    "<BODY LEFTMARGIN=0 TOPMARGIN=0>"
    "<TABLE WIDTH=100% HEIGHT=300 BGCOLOR=#FF0000></TABLE>"
    "<TABLE WIDTH=100% HEIGHT=300 BGCOLOR=#00FF00></TABLE>";

TEST_F(RenderTool, PaintsBackgroundsBordersAndRules) {
  const QImage image = Render(
      "<BODY BGCOLOR=#0000FF LEFTMARGIN=0 TOPMARGIN=0>"
      "<TABLE WIDTH=100 HEIGHT=50 BGCOLOR=#FF0000 BORDER=1 BORDERCOLOR=#FFFF00></TABLE>"
      "<HR COLOR=#00FF00>",
      {"--width", "200", "--height", "100", "--metrics", "fixed"});
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(Rgb(image, 50, 25), 0xFF0000u);   // the table's background
  EXPECT_EQ(Rgb(image, 0, 25), 0xFFFF00u);    // its left edge
  EXPECT_EQ(Rgb(image, 99, 25), 0xFFFF00u);   // its right edge
  EXPECT_EQ(Rgb(image, 150, 25), 0x0000FFu);  // the page beside it
  // The rule follows 4 pixels below the table and draws its rows 6 and 7 below its own top.
  EXPECT_EQ(Rgb(image, 100, 50 + 4 + 6), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 100, 50 + 4 + 7), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 100, 50 + 4 + 8), 0x0000FFu);
}

TEST_F(RenderTool, ScrollPositionAndClamping) {
  QImage top = Render(Bands, {"--width", "100", "--height", "100"});
  EXPECT_EQ(Rgb(top, 50, 99), 0xFF0000u);

  auto r = Run(Bands, {"--width", "100", "--height", "100", "--scroll", "0,300"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");  // reached exactly: nothing to say
  QImage scrolled(QString::fromStdString(Png().string()));
  EXPECT_EQ(Rgb(scrolled, 50, 0), 0x00FF00u);

  // Past the page: held where the view holds it, the last 100 pixels, and said so.
  r = Run(Bands, {"--width", "100", "--height", "100", "--scroll", "0,5000"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("0,500"), std::string::npos) << r.Err;
  QImage end(QString::fromStdString(Png().string()));
  ASSERT_EQ(end.size(), QSize(100, 100));
  EXPECT_EQ(Rgb(end, 50, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(end, 50, 99), 0x00FF00u);
}

TEST_F(RenderTool, WholePage) {
  const QImage image = Render(Bands, {"--width", "100", "--height", "100", "--page"});
  ASSERT_EQ(image.size(), QSize(100, 600));
  EXPECT_EQ(Rgb(image, 50, 299), 0xFF0000u);
  EXPECT_EQ(Rgb(image, 50, 300), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 50, 599), 0x00FF00u);
}

TEST_F(RenderTool, EmbeddedWidgetsArePainted) {
  const QImage image =
      Render("<BODY BGCOLOR=#FF0000 LEFTMARGIN=0 TOPMARGIN=0><COMPONENT NAME=Button1></COMPONENT>",
             {"--width", "200", "--height", "60"});
  EXPECT_NE(Rgb(image, 37, 12), 0xFF0000u);  // inside the 75 x 25 button
  EXPECT_EQ(Rgb(image, 150, 40), 0xFF0000u);
}

// A PDF of as many pages as the page needs, on the paper asked for (pdfinfo of poppler-utils).
TEST_F(RenderTool, PdfOnA4OrLetter) {
  std::string page;
  for (int i = 0; i < 300; ++i) page += "line " + std::to_string(i) + "<BR>";
  WriteBytes(Dir / "page.html", page);
  for (const char* paper : {"A4", "Letter"}) {
    const auto pdf = (Dir / "out.pdf").string();
    const auto r = RunTool({"render", (Dir / "page.html").string(), "-o", pdf, "--paper", paper}, Dir);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string command = "pdfinfo '" + pdf + "' > '" + (Dir / "info.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadBytes(Dir / "info.txt");
    EXPECT_NE(text.find(std::string("(") + (std::string(paper) == "A4" ? "A4" : "letter") + ")"),
              std::string::npos)
        << text;
    // 300 lines of about 16 pixels do not fit on one page.
    const size_t at = text.find("Pages:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stoi(text.substr(at + 6)), 2) << text;
  }
}

TEST_F(RenderTool, FailuresWriteNoPicture) {
  auto r = Run("<COMPONENT NAME=Timer1></COMPONENT>", {});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Parser Exception [COMPONENT]"), std::string::npos) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(Png()));

  const auto page = (Dir / "page.html").string();
  WriteBytes(page, "x");
  for (const std::string& out : {(Dir / "no-such-folder" / "x.png").string(), Dir.string()}) {
    r = RunTool({"render", page, "-o", out}, Dir);
    EXPECT_EQ(r.Status, 1) << out;
    EXPECT_NE(r.Err.find("cannot write"), std::string::npos) << r.Err;
  }
}

TEST_F(RenderTool, BadCommandLinesAreStatusTwo) {
  const auto page = (Dir / "page.html").string();
  WriteBytes(page, "x");
  const std::vector<std::vector<std::string>> cases = {
      {"render", page},
      {"render", page, "-o"},
      {"render", page, "-o", "x.png", "--scroll", "5"},
      {"render", page, "-o", "x.png", "--scroll", "a,b"},
      {"render", page, "-o", "x.png", "--page", "--scroll", "0,10"},
      {"render", page, "-o", "x.png", "--width", "99999"},
      {"render", page, "-o", "x.png", "--paper", "A4"},
      {"render", page, "-o", "x.pdf", "--paper", "A5"},
      {"render", page, "-o", "x.pdf", "--page"},
  };
  for (const auto& args : cases) {
    const auto r = RunTool(args, Dir);
    EXPECT_EQ(r.Status, 2) << args.back();
    EXPECT_NE(r.Err.find("usage:"), std::string::npos) << r.Err;
  }
}

// `vellum view` opens a window; only what it refuses before that can run here.
TEST_F(RenderTool, ViewRefusesWithoutWindow) {
  const auto page = (Dir / "page.html").string();
  WriteBytes(page, "x");
  EXPECT_EQ(RunTool({"view", (Dir / "missing.html").string()}, Dir).Status, 1);
  const auto bad = RunTool({"view", page, "--width", "0"}, Dir);
  EXPECT_EQ(bad.Status, 2);
  EXPECT_NE(bad.Err.find("usage:"), std::string::npos) << bad.Err;
  // No display and no platform asked for: a message, not a crash of the window system.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
  const auto r = RunTool({"view", page}, Dir);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("display"), std::string::npos) << r.Err;
}

#else

TEST(RenderTool, NeedsTheQtBuild) {
  GTEST_SKIP() << "render needs the Qt build of the tool";
}

#endif

}  // namespace
