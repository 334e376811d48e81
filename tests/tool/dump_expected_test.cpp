// Every tour page dumps exactly as its reviewed expectation in examples/tour/expected/ (fixed
// metrics, so the figures do not depend on the machine's fonts). The expectations are kept one
// value per line (support/JsonLines.h), so that a change of layout shows up as the lines of the
// figures it changes: regenerate them with scripts/update-expected.sh and review the diff. The
// tool itself writes the compact form, which the expectation gives back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "support/JsonLines.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// The first line where two texts differ, with its number, for a readable failure.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string lineA, lineE;
  for (int number = 1;; ++number) {
    const bool moreA = bool(std::getline(a, lineA)), moreE = bool(std::getline(e, lineE));
    if (!moreA && !moreE) return "no difference";
    if (!moreA || !moreE || lineA != lineE)
      return "first difference at line " + std::to_string(number) +
             "\n  actual:   " + (moreA ? lineA : "(end)") + "\n  expected: " + (moreE ? lineE : "(end)");
  }
}

// The text without the white space between its tokens: the tool's own form.
std::string Compact(const std::string& json) {
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < json.size())
        out += json[++i];
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      out += c;
      inString = true;
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      out += c;
    }
  }
  return out;
}

TEST(DumpExpected, EveryTourPageDumpsAsReviewed) {
#ifndef VELLUM_TOOL_WITH_QT
  GTEST_SKIP() << "dump needs the Qt build";
#endif
  const std::vector<fs::path> pages = ToolTest::TourPageFiles();
  ASSERT_FALSE(pages.empty());
  const fs::path scratch = ToolTest::ScratchDir("dump-expected");
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const fs::path expectedPath = page.parent_path() / "expected" / (page.stem().string() + ".json");
    ASSERT_TRUE(fs::exists(expectedPath)) << "no expectation; run scripts/update-expected.sh";
    const ToolTest::TToolResult result = ToolTest::RunTool({"dump", page.string()}, scratch);
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::string expected = ToolTest::ReadBytes(expectedPath);
    const std::optional<std::string> lines = VellumTest::JsonLines(result.Out);
    ASSERT_TRUE(lines.has_value()) << "the dump is not JSON";
    EXPECT_TRUE(*lines == expected) << FirstDifference(*lines, expected);
    // Nothing but the layout between them: the tool writes one line, ended by a line end.
    EXPECT_EQ(result.Out, Compact(expected) + "\n");
  }
  fs::remove_all(scratch);
}

}  // namespace
