// --encoding and the byte order mark on every verb: parse prints a UTF-8 page's strings as the
// characters they hold, dump counts characters, and a Windows-1252 page stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MiniJson.h"
#include "ToolRun.h"

using namespace ToolTest;

namespace {

class EncodingTool : public testing::Test {
 protected:
  void SetUp() override { Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  TToolResult Run(const std::string& verb, std::string_view page, std::vector<std::string> args = {}) {
    const auto path = Dir / "page.html";
    WriteBytes(path, page);
    args.insert(args.begin(), {verb, path.string()});
    return RunTool(args, Dir);
  }

  std::filesystem::path Dir;
};

// "Γειά" then an "é" cut short at the line's end, a lone continuation byte and a surrogate.
const std::string Page = "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC \xC3\n\x80 \xED\xA0\x80";

TEST_F(EncodingTool, ParsePrintsTheCharactersOfThePagesEncoding) {
  struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Bytes;
    std::string Json;
  } cases[] = {
      {"code page by default",
       {},
       Page,
       R"([{"kind":"text","tag":"Î“ÎµÎ¹Î¬ Ã"},{"kind":"text","tag":"€ í €"}])"},
      {"utf-8",
       {"--encoding", "utf-8"},
       Page,
       R"([{"kind":"text","tag":"Γειά �"},{"kind":"text","tag":"� ���"}])"},
      {"UTF-8, as charsets are written",
       {"--encoding", "UTF-8"},
       "\xE2\x9C\x93",
       R"([{"kind":"text","tag":"✓"}])"},
      {"utf8", {"--encoding=utf8"}, "\xE2\x9C\x93", R"([{"kind":"text","tag":"✓"}])"},
      {"Windows-1252", {"--encoding", "Windows-1252"}, "\xE2\x9C\x93", R"([{"kind":"text","tag":"âœ“"}])"},
      {"utf-8 inline",
       {"--encoding=utf-8"},
       "<P>\xE2\x9C\x93",
       R"([{"kind":"tag","tag":"P","close":false,"params":[]},{"kind":"text","tag":"✓"}])"},
      {"byte order mark",
       {},
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       R"([{"kind":"text","tag":"café"}])"},
      {"mark beats the option",
       {"--encoding", "windows-1252"},
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       R"([{"kind":"text","tag":"café"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = c.Args;
    const auto r = Run("parse", c.Bytes, args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, c.Json + "\n");
  }
}

TEST_F(EncodingTool, BadEncodingIsABadCommandLine) {
  for (const std::string verb : {"parse", "dump", "render"}) {
    SCOPED_TRACE(verb);
    std::vector<std::string> args = {"--encoding", "latin-1"};
    if (verb == "render") args.insert(args.end(), {"-o", (Dir / "out.png").string()});
    const auto r = Run(verb, "x", args);
#ifndef VELLUM_TOOL_WITH_QT
    if (verb != "parse") continue;
#endif
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("latin-1"), std::string::npos) << r.Err;
  }
}

#ifdef VELLUM_TOOL_WITH_QT

// The captions and widths of a dump's words, in order.
void CollectWords(const MiniJson::TValue& node, std::vector<std::pair<std::string, int64_t>>& out) {
  if (node["kind"].Str() == "label") out.emplace_back(node["caption"].Str(), node["width"].Int());
  if (node.Has("children"))
    for (const MiniJson::TValue& child : node["children"].Items) CollectWords(child, out);
}

TEST_F(EncodingTool, DumpCountsCharactersInUtf8) {
  using TWords = std::vector<std::pair<std::string, int64_t>>;
  auto words = [&](std::string_view page, std::vector<std::string> args) {
    const auto r = Run("dump", page, std::move(args));
    EXPECT_EQ(r.Status, 0) << r.Err;
    TWords out;
    CollectWords(MiniJson::Parse(r.Out)["root"], out);
    return out;
  };
  // 10 pixels a character in the fixed metrics: a bad sequence is one U+FFFD.
  EXPECT_EQ(words(Page, {"--encoding", "utf-8"}), (TWords{{"Γειά", 40}, {"�", 10}, {"�", 10}, {"���", 30}}));
  EXPECT_EQ(words(Page, {}), (TWords{{"Î“ÎµÎ¹Î¬", 80}, {"Ã", 10}, {"€", 10}, {"í €", 30}}));
  // Ideographs are words of their own: a line may break between any two.
  EXPECT_EQ(words("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC", {}), (TWords{{"日", 10}, {"本", 10}}));
}

TEST_F(EncodingTool, CodePagePageIsTheSameWhateverItHolds) {
  // Every byte of the code page, in dump and render, with and without the option's default.
  std::string page = "<B>";
  for (int b = 0x21; b < 0x100; ++b) {
    if (b != '<' && b != '>' && b != '&') page += char(b);
    if (b % 8 == 0) page += ' ';  // words of a few characters, so that all of them show
  }
  const auto plain = Run("dump", page);
  const auto named = Run("dump", page, {"--encoding", "windows-1252"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(plain.Out, named.Out);
  TToolResult pictures[2];
  for (int i = 0; i < 2; ++i) {
    const auto out = Dir / ("page" + std::to_string(i) + ".png");
    std::vector<std::string> args = {"-o", out.string()};
    if (i == 1) args.insert(args.end(), {"--encoding", "windows-1252"});
    pictures[i] = Run("render", page, args);
    ASSERT_EQ(pictures[i].Status, 0) << pictures[i].Err;
  }
  // Compared as a flag: a failure would print the pictures' bytes.
  EXPECT_TRUE(ReadBytes(Dir / "page0.png") == ReadBytes(Dir / "page1.png"));
  // Read as UTF-8 the same bytes are other characters, so the picture differs.
  const auto utf8 = Run("render", page, {"-o", (Dir / "page2.png").string(), "--encoding", "utf-8"});
  ASSERT_EQ(utf8.Status, 0) << utf8.Err;
  EXPECT_TRUE(ReadBytes(Dir / "page0.png") != ReadBytes(Dir / "page2.png"));
}

#endif

}  // namespace
