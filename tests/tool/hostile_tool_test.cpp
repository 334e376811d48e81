// Hostile pages and command lines against the tool, each run under an address-space limit and a
// time-out: a page that blows up memory or hangs fails here, one that is merely slow does not
// (speed belongs to the benchmarks). Then the files the tool writes: never the page itself, never
// a picture reported as written when it is not, names taken as the bytes given.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "support/CaseName.h"

using namespace ToolTest;

namespace {

#ifdef VELLUM_TOOL_WITH_QT

// The blow-ups these pages once caused took 3.5 to 7.8 GB; the tool with Qt loaded reserves a
// few hundred MB of address space before it reads a byte.
constexpr TRunLimits Bounded{uint64_t(2) << 30, 0, 120};

std::string Repeat(int n, const std::function<std::string(int)>& piece) {
  std::string page;
  for (int i = 0; i < n; ++i) page += piece(i);
  return page;
}

struct THostileCase {
  const char* Name;
  std::function<std::string()> Page;
  // "{page}" and "{out}" stand for the page file and an output picture in the test's folder.
  std::vector<std::string> Args;
  int Status;
  std::string ErrContains;  // empty: anything
};

void PrintTo(const THostileCase& c, std::ostream* os) {
  *os << c.Name;
}

class HostileRuns : public ::testing::TestWithParam<THostileCase> {
 protected:
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
  void SetUp() override { Dir = ScratchDir(std::string("hostile-") + GetParam().Name); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

TEST_P(HostileRuns, EndWithinBounds) {
  const THostileCase& c = GetParam();
  const auto page = Dir / "page.html";
  if (c.Page) WriteBytes(page, c.Page());
  std::vector<std::string> args;
  for (std::string a : c.Args) {
    if (a == "{page}") a = page.string();
    if (a == "{out}") a = (Dir / "out.png").string();
    args.push_back(a);
  }
  const TToolResult r = RunTool(args, Dir, Bounded);
  EXPECT_EQ(r.Signal, 0) << "ended by signal " << r.Signal << "\n" << r.Err;
  EXPECT_EQ(r.Status, c.Status) << r.Err;
  if (!c.ErrContains.empty()) {
    EXPECT_NE(r.Err.find(c.ErrContains), std::string::npos) << r.Err;
  }
  if (c.Status == 0 && args[0] == "render") {
    EXPECT_TRUE(std::filesystem::exists(Dir / "out.png"));
  }
}

std::string Sized(const char* control, const char* width, const char* height) {
  return std::string("<COMPONENT NAME=") + control + "><PROP NAME=Width VALUE=" + width +
         "><PROP NAME=Height VALUE=" + height + "></COMPONENT>";
}

const std::vector<std::string> Render{"render", "{page}", "-o", "{out}"};
const std::vector<std::string> RenderPage{"render", "{page}", "-o", "{out}", "--page"};
const std::vector<std::string> Dump{"dump", "{page}"};

INSTANTIATE_TEST_SUITE_P(
    Pages, HostileRuns,
    ::testing::Values(
        THostileCase{"HugeButton", [] { return Sized("BUTTON1", "30000", "30000"); }, Render, 0, ""},
        THostileCase{"HugeButtonWholePage", [] { return Sized("BUTTON1", "30000", "30000"); }, RenderPage, 0,
                     ""},
        THostileCase{"HugeButtonDump", [] { return Sized("BUTTON1", "30000", "30000"); }, Dump, 0, ""},
        THostileCase{"WideTallButton", [] { return Sized("BUTTON1", "20000", "100000"); }, RenderPage, 0, ""},
        THostileCase{"TallestButton", [] { return Sized("BUTTON1", "75", "2147483647"); }, RenderPage, 0, ""},
        THostileCase{"HugeCombo", [] { return Sized("COMBO1", "30000", "30000"); }, RenderPage, 0, ""},
        THostileCase{"HugeMinimum",
                     [] {
                       return std::string(
                           "<COMPONENT NAME=MEMO1><PROP NAME=minimumWidth VALUE=30000>"
                           "<PROP NAME=minimumHeight VALUE=30000></COMPONENT>");
                     },
                     RenderPage, 0, ""},
        THostileCase{"StyleSheetMinimum",
                     [] {
                       return std::string(
                           "<COMPONENT NAME=COMBO1><PROP NAME=styleSheet "
                           "VALUE=\"QComboBox{min-width:30000px;min-height:30000px}\"></COMPONENT>");
                     },
                     RenderPage, 0, ""},
        THostileCase{"FarestPosition",
                     [] {
                       return std::string(
                           "<COMPONENT NAME=BUTTON1><PROP NAME=Left VALUE=2147483647>"
                           "<PROP NAME=Top VALUE=2147483647></COMPONENT>x");
                     },
                     Render, 0, ""},
        THostileCase{"ManyNames",
                     [] {
                       return Repeat(16000, [](int i) {
                         return "<COMPONENT NAME=EDIT" + std::to_string(i) + "></COMPONENT>";
                       });
                     },
                     Dump, 0, ""},
        THostileCase{"ManyMemos",
                     [] {
                       return Repeat(8000, [](int i) {
                         return "<COMPONENT NAME=MEMO" + std::to_string(i) + "></COMPONENT>";
                       });
                     },
                     Dump, 0, ""},
        THostileCase{"NegativeMargin", [] { return std::string("<BODY LEFTMARGIN=-1>"); }, Dump, 0, ""},
        THostileCase{"EndlessDevice",
                     nullptr,
                     {"parse", "/dev/zero", "--max-bytes", "1M"},
                     1,
                     "/dev/zero' holds more than 1048576 bytes"},
        THostileCase{"EndlessDeviceDump",
                     nullptr,
                     {"dump", "/dev/zero", "--max-bytes=64K"},
                     1,
                     "holds more than 65536 bytes"},
        THostileCase{"LargerThanTheBound",
                     [] { return std::string(2000, 'x'); },
                     {"parse", "{page}", "--max-bytes", "1K"},
                     1,
                     "holds more than 1024 bytes"},
        THostileCase{"HugeWindow",
                     [] { return std::string("x"); },
                     {"view", "{page}", "--width", "30000", "--height", "30000"},
                     2,
                     "too large (at most 50000000 pixels)"},
        THostileCase{"FullDevice",
                     [] { return std::string("x"); },
                     {"render", "{page}", "-o", "/dev/full"},
                     1,
                     "cannot write '/dev/full'"},
        THostileCase{"BadByteCount",
                     [] { return std::string("x"); },
                     {"parse", "{page}", "--max-bytes", "0"},
                     2,
                     "--max-bytes"},
        THostileCase{"LowerCaseUnits",
                     nullptr,
                     {"parse", "/dev/zero", "--max-bytes", "1m"},
                     1,
                     "holds more than 1048576 bytes"},
        THostileCase{"NameWithALineEnd", nullptr, {"parse", "no\nsuch"}, 1, "cannot open 'no\\x0asuch'"}),
    VellumTest::CaseName);

// Under a memory limit, the default bound of 1 GiB on /dev/zero ends in a message and status 1
// either way: refused past the bound, or out of memory first. Never an abort.
TEST(HostileMemory, EndlessInputUnderAMemoryLimit) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const auto dir = ScratchDir("endless");
  const TToolResult r = RunTool({"parse", "/dev/zero"}, dir, {uint64_t(768) << 20, 0, 120});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Status, 1);
  EXPECT_TRUE(r.Err.find("out of memory") != std::string::npos ||
              r.Err.find("holds more than") != std::string::npos)
      << r.Err;
}

// A device is read in bounded steps: refused at a bound of 512 MiB within an address space the
// doubling of one buffer would pass.
TEST(HostileMemory, EndlessInputIsReadInBoundedSteps) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const auto dir = ScratchDir("steps");
  const TToolResult r =
      RunTool({"parse", "/dev/zero", "--max-bytes", "512M"}, dir, {uint64_t(800) << 20, 0, 120});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("holds more than 536870912 bytes"), std::string::npos) << r.Err;
}

// Pages that name files for Qt to read, against a folder holding a picture and a pipe that
// nobody writes. Each once blocked, ran out of memory or drew the file.
struct TReachCase {
  const char* Name;
  const char* Page;  // "{dir}" stands for the folder
  bool AllowDir;     // --allow-files {dir}
  int Status;
  const char* ErrContains;
};

void PrintTo(const TReachCase& c, std::ostream* os) {
  *os << c.Name;
}

class HostileReach : public ::testing::TestWithParam<TReachCase> {
 protected:
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
  void SetUp() override {
    Dir = ScratchDir(std::string("reach-") + GetParam().Name);
    // A whole picture of 1 x 1 pixels.
    static const char png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
        "\x06\x00"
        "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\xf8\xcf\x50\x0f\x00\x03\x86"
        "\x01\x80"
        "\x5a\x34\x7d\x6b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    WriteBytes(Dir / "pic.png", std::string_view(png, sizeof png - 1));
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

// The header of a picture of 3000 x 3000 pixels; its pixels never follow.
#define VELLUM_PNG_3000 \
  "data:image/"         \
  "png;base64,iVBORw0KGgoAAAANSUhEUgAAC7gAAAu4CAIAAAD+d2IuAAAACElEQVR4nAMAAAAAAUgGidIAAAAASUVORK5CYII="

TEST_P(HostileReach, APageReadsOnlyWhatTheToolAllows) {
  const TReachCase& c = GetParam();
  std::string page = c.Page;
  for (size_t at; (at = page.find("{dir}")) != std::string::npos;) page.replace(at, 5, Dir.string());
  WriteBytes(Dir / "page.html", page);
  std::vector<std::string> args{"render", (Dir / "page.html").string(), "-o", (Dir / "out.png").string()};
  if (c.AllowDir) args.insert(args.end(), {"--allow-files", Dir.string()});
  TRunLimits limits = Bounded;
  limits.TimeoutSeconds = 60;
  const TToolResult r = RunTool(args, Dir, limits);
  EXPECT_EQ(r.Signal, 0) << r.Err;
  EXPECT_EQ(r.Status, c.Status) << r.Err;
  EXPECT_NE(r.Err.find(c.ErrContains), std::string::npos) << r.Err;
  if (c.Status != 0) {
    EXPECT_NE(r.Err.find("Parser Exception [PROP]"), std::string::npos) << r.Err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HostileReach,
    ::testing::Values(
        TReachCase{"RichTextDevice",
                   "<COMPONENT NAME=LABEL1><PROP NAME=textFormat VALUE=RichText>"
                   "<PROP NAME=text VALUE='<img src=/dev/zero'></COMPONENT>",
                   true, 1, "Reference '/dev/zero' refused: not a regular file"},
        TReachCase{"MarkdownDevice",
                   "<COMPONENT NAME=LABEL1><PROP NAME=textFormat VALUE=MarkdownText>"
                   "<PROP NAME=text VALUE='![x](/dev/zero)'></COMPONENT>",
                   false, 1, "Reference '/dev/zero' refused"},
        TReachCase{"StyleSheetPipe",
                   "<COMPONENT NAME=BUTTON1><PROP NAME=styleSheet "
                   "VALUE='QPushButton{background-image:url({dir}/fifo)}'></COMPONENT>",
                   true, 1, "fifo' refused: not a regular file"},
        TReachCase{"SecretFile",
                   "<COMPONENT NAME=LABEL1><PROP NAME=styleSheet "
                   "VALUE='QLabel{image:url(/etc/shadow)}'></COMPONENT>",
                   true, 1, "Reference '/etc/shadow' refused"},
        TReachCase{"LocalPicture",
                   "<COMPONENT NAME=LABEL1><PROP NAME=text VALUE='<img src={dir}/pic.png'></COMPONENT>",
                   false, 1, "pic.png' refused: the application allows the page no files"},
        TReachCase{"LocalPictureAllowed",
                   "<COMPONENT NAME=LABEL1><PROP NAME=text VALUE='<img src={dir}/pic.png'></COMPONENT>", true,
                   0, ""},
        TReachCase{"DataImagesPastTheBudget",
                   "<COMPONENT NAME=LABEL1><PROP NAME=text VALUE='<img src=" VELLUM_PNG_3000 "'></COMPONENT>"
                   "<COMPONENT NAME=LABEL2><PROP NAME=text VALUE='<img src=" VELLUM_PNG_3000 "'></COMPONENT>",
                   false, 1, "passes the page's budget of 16777216 pixels"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The window of `view` keeps a hostile page within bounds too. The tool only ends when its
// window is closed, so it runs until the time-out: ended by that alarm, it survived.
TEST(HostileView, HugeWidgetSurvivesInTheWindow) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto dir = ScratchDir("view");
  WriteBytes(dir / "page.html", Sized("COMBO1", "30000", "30000"));
  TRunLimits limits = Bounded;
  limits.TimeoutSeconds = 4;
  const TToolResult r = RunTool({"view", (dir / "page.html").string()}, dir, limits);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.Signal, SIGALRM) << "status " << r.Status << "\n" << r.Err;
}

class OutputFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
  void SetUp() override {
    Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteBytes(Page(), PageBytes);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Page() const { return Dir / "page.html"; }
  TToolResult Render(const std::string& out, const TRunLimits& limits = {}) {
    return RunTool({"render", Page().string(), "-o", out, "--width", "300", "--height", "200"}, Dir, limits);
  }
  static constexpr const char* PageBytes = "<H1>Title</H1><TABLE BORDER=1><TD>a<TD>b</TABLE>";
  std::filesystem::path Dir;
};

TEST_F(OutputFiles, ThePageItselfIsNeverTheOutput) {
  std::filesystem::create_symlink(Page(), Dir / "link.png");
  std::filesystem::create_hard_link(Page(), Dir / "hard.png");
  for (const std::string& out : {Page().string(), (Dir / "link.png").string(), (Dir / "hard.png").string(),
                                 (Dir / "." / "page.html").string()}) {
    const TToolResult r = Render(out);
    EXPECT_EQ(r.Status, 2) << out;
    EXPECT_NE(r.Err.find("is the page file"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadBytes(Page()), PageBytes) << out;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.png"));
}

TEST_F(OutputFiles, AFailedWriteKeepsTheOldPicture) {
  const auto png = Dir / "out.png";
  ASSERT_EQ(Render(png.string()).Status, 0);
  const std::string before = ReadBytes(png);
  ASSERT_GT(before.size(), 1024u);
  // The new picture (another page) cannot be written whole under a limit of 1 KiB.
  WriteBytes(Page(), "<BODY BGCOLOR=#123456><H1>Another</H1>");
  const TToolResult r = Render(png.string(), {0, 1024, 60});
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("cannot write '" + png.string() + "'"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadBytes(png), before);
  // Nothing is left behind beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    files += entry.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(files, 0);
}

// An interrupt or a termination while the PDF is written leaves neither it nor the hidden file
// it is written to: the signal is sent the moment that file appears. A run whose write ended
// before the signal came (the PDF is there) says nothing and is tried again.
TEST_F(OutputFiles, ASignalDuringTheWriteLeavesNoHiddenFile) {
  WriteBytes(Page(), Repeat(40000, [](int i) {
               return "<FONT SIZE=" + std::to_string(i % 7 + 1) + ">w" + std::to_string(i) + "</FONT> ";
             }));
  const auto folder = Dir / "out";
  std::filesystem::create_directories(folder);
  const auto pdf = folder / "page.pdf";
  for (const int signal : {SIGINT, SIGTERM}) {
    bool duringTheWrite = false;
    for (int attempt = 0; attempt < 5 && !duringTheWrite; ++attempt) {
      const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
      ASSERT_GE(watch, 0);
      ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
      const pid_t pid = StartTool({"render", Page().string(), "-o", pdf.string()}, Dir, Bounded);
      ASSERT_GT(pid, 0);
      bool created = false;
      for (pollfd p{watch, POLLIN, 0}; !created && ::poll(&p, 1, 120000) > 0;) {
        alignas(inotify_event) char events[4096];
        created = ::read(watch, events, sizeof events) > 0;
      }
      ::kill(pid, signal);
      ::close(watch);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(created) << ReadBytes(Dir / "stderr.txt");
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      duringTheWrite = !std::filesystem::exists(pdf);
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path(), pdf) << "left behind after signal " << signal;
      std::filesystem::remove(pdf);
    }
    EXPECT_TRUE(duringTheWrite) << "signal " << signal << " never came during the write";
  }
}

TEST_F(OutputFiles, ALinkedPictureIsReplacedThroughTheLink) {
  const auto real = Dir / "real.png";
  WriteBytes(real, "old");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.png", Dir / "link.png");
  ASSERT_EQ(Render((Dir / "link.png").string()).Status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.png"));
  EXPECT_EQ(ReadBytes(real).substr(1, 3), "PNG");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
}

TEST_F(OutputFiles, NamesAreTheBytesGiven) {
  const std::string name = (Dir / "x\xff\xfe.png").string();
  const TToolResult r = Render(name);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadBytes(name).substr(1, 3), "PNG");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    files += entry.path().extension() == ".png";
  EXPECT_EQ(files, 1);
}

#endif

}  // namespace
