// Every tour page dumps exactly as its reviewed expectation in examples/tour/expected/ (fixed
// metrics, so the figures do not depend on the machine's fonts). A change of layout shows up as
// a change of those files: regenerate them with scripts/update-expected.sh and review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> TourPages() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(fs::path(VELLUM_SOURCE_DIR) / "examples" / "tour"))
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Where two texts first differ, with some context of each, for a readable failure.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t from = at < 120 ? 0 : at - 120;
  return "first difference at byte " + std::to_string(at) + "\n  actual:   ..." + actual.substr(from, 240) +
         "\n  expected: ..." + expected.substr(from, 240);
}

TEST(DumpExpected, EveryTourPageDumpsAsReviewed) {
#ifndef VELLUM_TOOL_WITH_QT
  GTEST_SKIP() << "dump needs the Qt build";
#endif
  const std::vector<fs::path> pages = TourPages();
  ASSERT_FALSE(pages.empty());
  const fs::path scratch = ToolTest::ScratchDir("dump-expected");
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const fs::path expectedPath = page.parent_path() / "expected" / (page.stem().string() + ".json");
    ASSERT_TRUE(fs::exists(expectedPath)) << "no expectation; run scripts/update-expected.sh";
    const ToolTest::TToolResult result = ToolTest::RunTool({"dump", page.string()}, scratch);
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::string expected = ToolTest::ReadBytes(expectedPath);
    EXPECT_TRUE(result.Out == expected) << FirstDifference(result.Out, expected);
  }
  fs::remove_all(scratch);
}

}  // namespace
