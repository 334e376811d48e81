// The tour of example pages: together they use every tag and every attribute the mark-up
// reads, and every page dumps and renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MiniJson.h"
#include "ToolRun.h"
#include "support/SourceDir.h"

using namespace ToolTest;
using MiniJson::TValue;

namespace {

using VellumTest::SourceDir;

// Holds the tour's pages, found once per test, and a scratch folder for what the tool writes. The
// pages are read where they lie in the source tree; only Dir is removed afterwards.
class TourPages : public testing::Test {
 protected:
  void SetUp() override {
    Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    Pages = TourPageFiles();
    // With no pages the loops below would check nothing and pass. A fatal failure in SetUp also
    // keeps the test body from running.
    ASSERT_FALSE(Pages.empty()) << "no pages in " << (SourceDir() / "examples" / "tour");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::filesystem::path Dir;
  std::vector<std::filesystem::path> Pages;
};

// Collects what all pages use together, from the output of parse, and looks up each entry of the
// table in it. One page using a tag or attribute is enough. The check goes one way: something used
// but absent from the table is not reported.
TEST_F(TourPages, UseEveryTagAndAttribute) {
  const std::map<std::string, std::vector<std::string>> reads = {
      {"BODY", {"BGCOLOR", "LEFTMARGIN", "TOPMARGIN", "NORESIZE", "AUTOFIT"}},
      {"TABLE",
       {"BORDER", "CELLPADDING", "CELLSPACING", "WIDTH", "HEIGHT", "ALIGN", "BGCOLOR", "BORDERCOLOR",
        "VISIBLE"}},
      {"TR", {"ALIGN", "VALIGN"}},
      {"TD",
       {"ALIGN", "VALIGN", "WIDTH", "HEIGHT", "NOWRAP", "BGCOLOR", "COLSPAN", "ROWSPAN", "BORDERCOLOR"}},
      {"TH", {}},
      {"P", {"ALIGN", "VALIGN"}},
      {"B", {}},
      {"BR", {}},
      {"FONT", {"FACE", "SIZE", "COLOR"}},
      {"H1", {}},
      {"H2", {}},
      {"H3", {}},
      {"H4", {}},
      {"H5", {}},
      {"COMPONENT", {"NAME", "USEFONT"}},
      {"PROP", {"NAME", "VALUE"}},
      {"CENTER", {}},
      {"HR", {"WIDTH", "COLOR"}},
  };
  std::set<std::pair<std::string, std::string>> used;  // (tag, "") for the tag itself
  for (const auto& page : Pages) {
    const auto r = RunTool({"parse", page.string()}, Dir);
    ASSERT_EQ(r.Status, 0) << page << r.Err;
    const TValue items = MiniJson::Parse(r.Out);
    for (const TValue& item : items.Items) {
      // The kind is tested first because text items have no "close" field.
      if (item["kind"].Str() != "tag" || item["close"].Flag()) continue;
      const std::string tag = item["tag"].Str();
      used.insert({tag, ""});
      for (const TValue& p : item["params"].Items) used.insert({tag, p["key"].Str()});
    }
  }
  for (const auto& [tag, keys] : reads) {
    EXPECT_TRUE(used.count({tag, ""})) << "no page uses " << tag;
    for (const auto& key : keys) EXPECT_TRUE(used.count({tag, key})) << "no page uses " << tag << " " << key;
  }
}

#ifdef VELLUM_TOOL_WITH_QT

// The width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  // Width and height are the four-byte numbers at 16 and 20, so 24 bytes are needed. The result 0
  // x 0 for anything else fails the caller's comparison.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // PNG stores numbers with the high byte first. The cast to uint8_t matters where char is signed:
  // 640 is 00 00 02 80, and 0x80 taken as a negative char would set all the higher bits.
  auto be = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be(16), be(20)};
}

TEST_F(TourPages, EveryPageDumpsAndRenders) {
  for (const auto& page : Pages) {
    const auto dump = RunTool({"dump", page.string()}, Dir);
    ASSERT_EQ(dump.Status, 0) << page << dump.Err;
    const TValue d = MiniJson::Parse(dump.Out);
    // No options are passed, so 640, and 640 x 480 for the picture, are the tool's defaults.
    EXPECT_EQ(d["view"]["clientWidth"].Int(), 640) << page;
    EXPECT_GT(d["root"]["children"].Size(), 0u) << page;

    const auto png = Dir / "page.png";
    const auto render = RunTool({"render", page.string(), "-o", png.string()}, Dir);
    ASSERT_EQ(render.Status, 0) << page << render.Err;
    // A warning counts as a failure here, even when the status is 0.
    EXPECT_EQ(render.Err, "") << page;
    EXPECT_EQ(PngSize(ReadBytes(png)), (std::pair<uint32_t, uint32_t>{640, 480})) << page;
  }
}

#endif

}  // namespace
