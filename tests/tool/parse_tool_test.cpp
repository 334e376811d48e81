// `vellum parse`: the JSON contract, the character mapping, and the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Json.h"
#include "ToolRun.h"
#include "support/CaseName.h"

using namespace ToolTest;

namespace {

// Runs the command-line tool on small files and compares its exit status, standard output and
// standard error with literal text. The fixture gives a test its own scratch folder: SetUp makes
// it, Parse writes the page there and starts the tool, and TearDown deletes it. The parameterized
// suite builds on the same fixture and feeds command lines from a table. The last tests bypass the
// process and call the JSON writer directly, using a small strict decoder as an independent check
// on its string output.
class ParseTool : public testing::Test {
 protected:
  // In the parameterized suite the test name contains a slash, as in StatusAndMessage/ followed by
  // the case name, and ScratchDir receives it in that form.
  void SetUp() override { Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Writes `bytes` to a page file and runs `vellum parse` on it.
  TToolResult Parse(std::string_view bytes) {
    const auto page = Dir / "page.html";
    WriteBytes(page, bytes);
    return RunTool({"parse", page.string()}, Dir);
  }

  std::filesystem::path Dir;
};

TEST_F(ParseTool, SmallPageExactly) {
  const auto r = Parse(
      "<BODY BGCOLOR=#FFFFFF>\r\n"
      "<H1 ALIGN=center>Title</H1>\r\n"
      "<TD WIDTH=50% N=$1F nowrap>x &amp; y<!-- c -->\r\n"
      "<SCRIPT>a</SCRIPT>\r\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // Shared tails of the parameter objects. `plain` starts after the size and also closes the
  // object; BGCOLOR and ALIGN spell out their own endings because their color or halign differs.
  const std::string best = R"("size":{"type":"best","size":0})";
  const std::string plain = R"("valign":"middle","halign":"left","color":0})";
  // The match is byte for byte, so key order counts too. An unquoted value keeps its spelling in
  // `lvalue` and is upper-cased in `value`; `$1F` is read as hexadecimal, 31, while `50%` leaves
  // `int` at 0 and sets a percent size. The HTML comment yields no item, and `&amp;` stays
  // undecoded.
  EXPECT_EQ(
      r.Out,
      R"([{"kind":"tag","tag":"BODY","close":false,"params":[)"
      R"({"key":"BGCOLOR","lvalue":"#FFFFFF","value":"#FFFFFF","int":0,)" +
          best +
          R"(,"valign":"middle","halign":"left","color":4294967295}]},)"
          R"({"kind":"tag","tag":"H1","close":false,"params":[)"
          R"({"key":"ALIGN","lvalue":"center","value":"CENTER","int":0,)" +
          best +
          R"(,"valign":"middle","halign":"center","color":0}]},)"
          R"({"kind":"text","tag":"Title"},)"
          R"({"kind":"tag","tag":"H1","close":true,"params":[]},)"
          R"({"kind":"tag","tag":"TD","close":false,"params":[)"
          R"({"key":"WIDTH","lvalue":"50%","value":"50%","int":0,"size":{"type":"percent","size":50},)" +
          plain + R"(,{"key":"N","lvalue":"$1F","value":"$1F","int":31,"size":{"type":"pixel","size":31},)" +
          plain + R"(,{"key":"NOWRAP","lvalue":"","value":"","int":0,)" + best + "," + plain +
          R"(]},{"kind":"text","tag":"x &amp; y"},{"kind":"script","tag":"a"}])"
          "\n");
}

TEST_F(ParseTool, EmptyFileIsAnEmptyArray) {
  const auto r = Parse("");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "[]\n");
}

TEST_F(ParseTool, LinesEndAtCrLfAndCrAndLf) {
  // The tag spans a CR-only line end (one space); the script's inner line end becomes CR LF.
  const auto r = Parse("x\r\ny\rz\n\n<B\rC>\n<SCRIPT>a\rb</SCRIPT>\n");
  EXPECT_EQ(r.Status, 0);
  // The empty line between z and the tag yields no text item, and neither do the line ends around
  // the script.
  EXPECT_EQ(r.Out,
            R"([{"kind":"text","tag":"x"},{"kind":"text","tag":"y"},{"kind":"text","tag":"z"},)"
            R"({"kind":"tag","tag":"B","close":false,"params":[{"key":"C","lvalue":"","value":"","int":0,)"
            R"("size":{"type":"best","size":0},"valign":"middle","halign":"left","color":0}]},)"
            R"({"kind":"script","tag":"a\r\nb"}])"
            "\n");
}

TEST_F(ParseTool, WindowsCodePageBytesBecomeTheirCharacters) {
  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in the code page: the code points of the
  // same number.
  const auto r = Parse("a\x80\x81\x8D\x8F\x90\x9D\x95\xB7\x99\x8C\x9F\xA0\xFF");
  EXPECT_EQ(r.Status, 0);
  // The output is UTF-8: 0x80 becomes U+20AC, written as E2 82 AC, while 0xFF keeps its number and
  // becomes C3 BF.
  EXPECT_EQ(r.Out,
            "[{\"kind\":\"text\",\"tag\":\"a\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"
            "\xE2\x80\xA2\xC2\xB7\xE2\x84\xA2\xC5\x92\xC5\xB8\xC2\xA0\xC3\xBF\"}]\n");
}

TEST_F(ParseTool, ControlCharactersAreEscaped) {
  const auto r = Parse(std::string("a\tb\x01\x1F\"\\\x7F\0z", 11));
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "[{\"kind\":\"text\",\"tag\":\"a\\tb\\u0001\\u001f\\\"\\\\\x7F\\u0000z\"}]\n");
}

struct TStatusCase {
  const char* Name;
  std::vector<std::string> Args;  // "@page" stands for an existing page, "@dir" for a folder
  int Status;
  // Matched as a substring of standard error, so a case can name just the part that matters.
  const char* ErrContains;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TStatusCase& c, std::ostream* os) {
  *os << c.Name;
}

class ParseToolStatus : public ParseTool, public testing::WithParamInterface<TStatusCase> {};

TEST_P(ParseToolStatus, StatusAndMessage) {
  WriteBytes(Dir / "page.html", "<B>x</B>");
  std::vector<std::string> args;
  // The placeholders are resolved here because the scratch folder is not known when the table of
  // cases is built.
  for (const std::string& a : GetParam().Args)
    args.push_back(a == "@page"      ? (Dir / "page.html").string()
                   : a == "@dir"     ? Dir.string()
                   : a == "@missing" ? (Dir / "missing.html").string()
                                     : a);
  const auto r = RunTool(args, Dir);
  EXPECT_EQ(r.Status, GetParam().Status);
  EXPECT_NE(r.Err.find(GetParam().ErrContains), std::string::npos) << r.Err;
  // A refused run must leave standard output empty, so a reader of the JSON never sees part of a
  // result.
  EXPECT_EQ(r.Out, "");
}

// Status 2 stands for a command line the tool refuses, status 1 for a well-formed one whose file
// cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Cli, ParseToolStatus,
    testing::Values(TStatusCase{"NoVerb", {}, 2, "usage: vellum parse FILE"},
                    TStatusCase{"NoFile", {"parse"}, 2, "usage:"},
                    TStatusCase{"TwoFiles", {"parse", "@page", "@page"}, 2, "usage:"},
                    TStatusCase{"EmptyFileName", {"parse", ""}, 2, "usage:"},
                    TStatusCase{"ParseTakesNoOptions", {"parse", "--verbose"}, 2, "usage:"},
                    TStatusCase{"UnknownVerb", {"frobnicate", "@page"}, 2, "unknown command 'frobnicate'"},
                    TStatusCase{"MissingFile", {"parse", "@missing"}, 1, "missing.html': No such file"},
                    TStatusCase{"Directory", {"parse", "@dir"}, 1, "Is a directory"}),
    VellumTest::CaseName);

TEST_F(ParseTool, UnreadableFileIsStatusOne) {
  // Permission bits do not stop root from reading, so the expected failure would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const auto page = Dir / "locked.html";
  // The bytes have to be written before the mode drops to 0. TearDown can still delete the file,
  // since unlinking depends on the folder's permissions.
  WriteBytes(page, "x");
  ::chmod(page.c_str(), 0);
  const auto r = RunTool({"parse", page.string()}, Dir);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Permission denied"), std::string::npos) << r.Err;
}

// Also after a verb, as a user types it to learn that verb's options (also without the Qt build).
TEST_F(ParseTool, HelpGoesToStandardOutput) {
  // The test never creates x.html, so help has to win before the page is opened.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-h"},
                                             {"parse", "--help"},
                                             {"dump", "-h"},
                                             {"render", "x.html", "--help"},
                                             {"view", "--help"}}) {
    const auto r = RunTool(args, Dir);
    EXPECT_EQ(r.Status, 0) << args[0];
    EXPECT_NE(r.Out.find("usage: vellum parse FILE"), std::string::npos) << args[0];
    EXPECT_EQ(r.Err, "") << args[0];
  }
}

#ifndef VELLUM_TOOL_WITH_QT
TEST_F(ParseTool, FormVerbsNeedTheQtBuild) {
  // The page exists, so the refusal cannot come from a missing file.
  WriteBytes(Dir / "page.html", "x");
  for (const char* verb : {"dump", "render", "view"}) {
    const auto r = RunTool({verb, (Dir / "page.html").string()}, Dir);
    EXPECT_EQ(r.Status, 2) << verb;
    EXPECT_NE(r.Err.find("needs the Qt build"), std::string::npos) << r.Err;
  }
}
#endif

// Decodes one JSON string literal (as the writer makes them) into code points.
std::u32string DecodeJsonString(const std::string& s, bool& ok) {
  std::u32string out;
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  ok = s.size() >= 2 && s.front() == '"' && s.back() == '"';
  // Stops before the closing quote, or as soon as `ok` turns false; the text returned is then
  // partial, so callers must check `ok`.
  for (size_t i = 1; ok && i + 1 < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      const char e = s[i + 1];
      const std::string simple = "\"\\/bfnrt";
      const std::u32string meant = U"\"\\/\b\f\n\r\t";
      // The two strings run in parallel: the position of the escape letter in `simple` selects its
      // character in `meant`.
      if (const size_t k = simple.find(e); k != std::string::npos) {
        out += meant[k];
        i += 2;
      } else if (e == 'u') {
        out += char32_t(std::stoul(s.substr(i + 2, 4), nullptr, 16));
        i += 6;
      } else {
        ok = false;
      }
    } else if (c < 0x20 || c == '"') {
      ok = false;
    } else if (c < 0x80) {
      out += c;
      ++i;
    } else {
      const int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
      // A stray continuation byte has `extra` -1 and is refused; otherwise the whole sequence must
      // end before the closing quote.
      ok = extra > 0 && i + size_t(extra) < s.size() - 1;
      // Keeps the payload bits of the lead byte. For E2 82 AC that is 2; the loop then makes 0x82
      // and finally 0x20AC.
      char32_t cp = c & (extra == 2 ? 0x0F : 0x1F);
      for (int k = 1; ok && k <= extra; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        ok = (t & 0xC0) == 0x80;
        cp = (cp << 6) | (t & 0x3F);
      }
      // shortest form only
      ok = ok && (extra == 1 ? cp >= 0x80 : cp >= 0x800);
      out += cp;
      // For a refused lead byte this adds 0, and the loop ends only because `ok` is false.
      i += size_t(extra) + 1;
    }
  }
  return out;
}

TEST(JsonString, EveryByteRoundTrips) {
  // Byte-wise against the code page: printable ASCII as is, controls escaped, 0x80 to 0x9F
  // through the table, 0xA0 up as Latin-1.
  const char32_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string all;
  std::u32string expected;
  for (int b = 0; b < 256; ++b) {
    all += char(b);
    // Byte 0x80 takes high[0], U+20AC, and 0x9F takes high[31], U+0178.
    expected += (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char32_t(b);
  }
  std::string json;
  Json::AppendString(json, all);
  bool ok = false;
  // This call also sets `ok`, so it must come before the check below.
  EXPECT_EQ(DecodeJsonString(json, ok), expected);
  EXPECT_TRUE(ok) << json;
}

TEST(JsonWriter, PlacesCommasAndColons) {
  Json::TWriter w;
  // Commas depend on state kept across nesting: `true` needs one after the inner object closes,
  // while the first element of an array and the value after a key need none.
  w.BeginObject();
  w.Key("a");
  w.BeginArray();
  w.Int(-1);
  w.BeginObject();
  w.Key("b");
  w.Null();
  w.EndObject();
  w.Bool(true);
  w.BeginArray();
  w.EndArray();
  w.EndArray();
  w.Key("c");
  w.String("x\xB7");
  w.Key("d");
  // The largest 32-bit unsigned value, which would come out as -1 if it passed through a signed
  // int.
  w.UInt(4294967295u);
  w.EndObject();
  EXPECT_EQ(w.Text(), "{\"a\":[-1,{\"b\":null},true,[]],\"c\":\"x\xC2\xB7\",\"d\":4294967295}");
}

}  // namespace
