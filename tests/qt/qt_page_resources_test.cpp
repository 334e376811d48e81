// What a page may make Qt read: every form a reference takes in a style sheet, rich text or
// markdown, against a folder holding a picture, a pipe and a link out of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TypInfo.h"
#include "qt/PageResources.h"

namespace {

using QuireQt::TPageResources;

// A whole picture of 1 x 1 pixels.
const char OnePixelPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\xf8\xcf\x50\x0f\x00\x03\x86\x01"
    "\x80"
    "\x5a\x34\x7d\x6b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The header of a picture of 3000 x 3000 pixels (9 M): its pixels never follow.
const char Png3000[] =
    "data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAC7gAAAu4CAIAAAD+d2IuAAAACElEQVR4nAMAAAAAAUgGidIAAAAASUVORK5CYII=";

class PageResources : public testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("vellum-resources-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "sub");
    std::ofstream(Dir / "pic.png", std::ios::binary).write(OnePixelPng, sizeof OnePixelPng - 1);
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/etc/passwd", Dir / "out.png");
    std::filesystem::create_symlink("../pic.png", Dir / "sub" / "in.png");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // The text with {dir} for the fixture's folder.
  QString Text(std::string text) const {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, Dir.string());
    return QString::fromStdString(text);
  }
  // The refusal's message, or empty when the value passes.
  static std::string Refusal(TPageResources& resources, const char* property, const QVariant& value) {
    try {
      resources.Check(property, value);
    } catch (const Platform::EPropertyError& e) {
      return e.what();
    }
    return {};
  }
  QStringList Allowed() const { return {QString::fromStdString(Dir.string())}; }

  std::filesystem::path Dir;
};

struct TCase {
  const char* Value;
  bool PassesWithoutFolders;
  bool PassesWithTheFolder;
};

TEST_F(PageResources, ReferencesInEveryForm) {
  const TCase cases[] = {
      // Plain text, Qt's resources, places Qt does not read from.
      {"a (b) <b>c</b> [d] & e", true, true},
      {"<img src=':/images/x.png'>", true, true},
      {"QLabel { image: url(qrc:/x.png) }", true, true},
      {"<a href=/etc/passwd>link</a> <img src=http://example.com/a.png>", true, true},
      // The folder's picture: only when the folder is allowed, also through a link inside it.
      {"<img src={dir}/pic.png>", false, true},
      {"<IMG SRC=\"file://{dir}/pic.png\">", false, true},
      {"<img src={dir}/sub/in.png>", false, true},
      {"![x]({dir}/pic.png)", false, true},
      // Never: a pipe, a device, a link out, a missing file, whatever the spelling.
      {"<img src={dir}/fifo>", false, false},
      {"QLabel{background-image:url(\"{dir}/fifo\")}", false, false},
      {"QPushButton { qproperty-icon: url({dir}/fifo); }", false, false},
      {"QLabel{border-image:u\\72l(/dev/zero)}", false, false},
      {"QLabel{image:url(\\2f dev/zero)}", false, false},
      {"qproperty-text: \"\\3c img src=/dev/zero>\"", false, false},
      {"<img src=/dev/zero>", false, false},
      {"<img src='&#47;dev&#x2f;zero'>", false, false},
      {"<img src=%2Fdev%2Fzero>", false, false},
      {"<img src=file:///dev/zero>", false, false},
      {"<table background=/dev/zero><tr><td>x</td></tr></table>", false, false},
      {"<link rel=stylesheet href=/etc/passwd>", false, false},
      {"<p style=\"background-image: u&#114;l(/dev/zero)\">x</p>", false, false},
      {"![x](</dev/zero>)", false, false},
      {"![x](\\/dev\\/zero)", false, false},
      {"![x][r]\n\n[r]: /dev/zero", false, false},
      {"<img src={dir}/out.png>", false, false},
      {"<img src={dir}/missing.png>", false, false},
      {"<img src={dir}/sub>", false, false},
      // data: only as a raster image: a page or style sheet in it could name files.
      {"<img src='data:text/html,<img src=/etc/passwd>'>", false, false},
      {"<img src='data:image/svg+xml,<svg/>'>", false, false},
  };
  for (const TCase& c : cases) {
    TPageResources none, folder(Allowed());
    const QString text = Text(c.Value);
    const std::string refusedAlone = Refusal(none, "text", text),
                      refused = Refusal(folder, "styleSheet", text);
    EXPECT_EQ(refusedAlone.empty(), c.PassesWithoutFolders) << c.Value << ": " << refusedAlone;
    EXPECT_EQ(refused.empty(), c.PassesWithTheFolder) << c.Value << ": " << refused;
    if (!refused.empty()) {
      EXPECT_EQ(refused.rfind("Reference '", 0), 0u) << refused;
    }
  }
}

TEST_F(PageResources, TheRefusalNamesTheReferenceOnOneLine) {
  TPageResources resources;
  EXPECT_EQ(
      Refusal(resources, "text", Text("<img src='{dir}/fifo'>")),
      "Reference '" + Dir.string() + "/fifo' refused: not a regular file (a device, pipe, socket or folder)");
  // A line end written as an escape, and a backslash doubled so that the escape cannot be forged.
  EXPECT_EQ(Refusal(resources, "text", QString("<img src='/no/\nsu\\x0ach'>")),
            "Reference '/no/\\x0asu\\\\x0ach' refused: no such file");
}

TEST_F(PageResources, UrlsListsAndTheFoldersThemselves) {
  TPageResources resources(Allowed());
  EXPECT_NE(Refusal(resources, "source", QUrl("file:///etc/passwd")), "");
  EXPECT_EQ(Refusal(resources, "source", QUrl::fromLocalFile(Text("{dir}/pic.png"))), "");
  EXPECT_NE(Refusal(resources, "searchPaths", QStringList{"/etc"}), "");
  EXPECT_EQ(Refusal(resources, "searchPaths", QStringList{Text("{dir}/sub")}), "");
  EXPECT_NE(Refusal(resources, "toolTip", QStringList{"<img src=/dev/zero>"}), "");
  // The page cannot widen what it may read.
  EXPECT_NE(Refusal(resources, "ResourceFolders", QStringList{"/"}), "");
}

TEST_F(PageResources, DataImagesShareOneBudgetReadFromTheirHeaders) {
  TPageResources resources;
  const QString image = QString("<img src='%1'>").arg(Png3000);
  EXPECT_EQ(Refusal(resources, "text", image), "");
  EXPECT_EQ(resources.PixelsLeft(), QuireQt::MaxPagePixels - 9000000);
  // The second would pass 16 M pixels; a small one still fits.
  EXPECT_NE(Refusal(resources, "text", image).find("passes the page's budget"), std::string::npos);
  const QByteArray one = QByteArray(OnePixelPng, sizeof OnePixelPng - 1).toBase64();
  EXPECT_EQ(
      Refusal(resources, "text", "<img src=\"data:image/png;base64," + QString::fromLatin1(one) + "\">"), "");
  EXPECT_EQ(resources.PixelsLeft(), QuireQt::MaxPagePixels - 9000001);
  // Each page has its own.
  TPageResources next;
  EXPECT_EQ(Refusal(next, "text", image), "");
}

}  // namespace
