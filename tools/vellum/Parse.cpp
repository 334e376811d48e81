/*
 * Runs the parse verb: it checks the command line, reads the page within the byte limit, parses it
 * and streams the items to standard output as JSON. `RunParse` drives this in order, and
 * `WriteParsedDocument` walks the items, using `WriteParam` for each attribute. The name functions
 * turn the parser's enumerators into the words used in the JSON. Bad arguments and read failures
 * return before any output, but a write failure can leave part of the JSON already written.
 */
#include "Parse.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Files.h"
#include "Verbs.h"
#include "platform/Classes.h"
#include "platform/Strings.h"

namespace VellumTool {

namespace {

// Writes one attribute with its texts and also every reading of it (number, size, alignments,
// colour), whatever the attribute is, so each parameter object has the same keys.
void WriteParam(Json::TWriter& w, const Parser::THTMLParam& param) {
  w.BeginObject();
  w.Key("key");
  w.String(param.Key());
  w.Key("lvalue");
  w.String(param.lValue());
  w.Key("value");
  w.String(param.Value());
  w.Key("int");
  w.Int(param.IntValue());
  w.Key("size");
  WriteSizeInfo(w, param.GetSizeValue());
  w.Key("valign");
  w.String(VAlignName(param.VAlign()));
  w.Key("halign");
  w.String(HAlignName(param.HAlign()));
  w.Key("color");
  w.UInt(param.ColorValue());
  w.EndObject();
}

}  // namespace

const char* SizeTypeName(Parser::TSizeType type) {
  switch (type) {
    case Parser::stPixel:
      return "pixel";
    case Parser::stPercent:
      return "percent";
    case Parser::stBest:
      return "best";
    case Parser::stPortion:
      return "portion";
  }
  // Reached only by a value outside the enumerators, which is reported like `stBest`. With no
  // default case above, a compiler can still warn about an enumerator that was added and not
  // named.
  return "best";
}

const char* VAlignName(Parser::TVerticalAlign align) {
  switch (align) {
    case Parser::vaTop:
      return "top";
    case Parser::vaMiddle:
      return "middle";
    case Parser::vaBottom:
      return "bottom";
  }
  return "middle";
}

const char* HAlignName(Parser::THorizontalAlign align) {
  switch (align) {
    case Parser::haLeft:
      return "left";
    case Parser::haCenter:
      return "center";
    case Parser::haRight:
      return "right";
  }
  return "left";
}

void WriteSizeInfo(Json::TWriter& w, const Parser::TSizeInfo& size) {
  w.BeginObject();
  w.Key("type");
  w.String(SizeTypeName(size.SizeType));
  w.Key("size");
  w.Int(size.Size);
  w.EndObject();
}

// The writer's own flush only hands the text to stdio, so `fflush` is needed to see errors such as
// a full disk. The cause comes from the step that failed: `writer.Error` holds the errno of the
// first failed write, while errno is current only when `fflush` failed.
bool PrintJson(Json::TWriter& writer, const char* what) {
  const bool written = writer.Flush();
  if (!written || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vellum: cannot write %s: %s\n", what,
                 std::strerror(written ? errno : writer.Error));
    return false;
  }
  return true;
}

bool ParseEncoding(std::string_view name, Platform::TTextEncoding& encoding) {
  // The names as charsets are written: any letter case, with or without the hyphen.
  std::string folded;
  // Folds ASCII letters by hand, independent of the locale, and drops underscores too: "UTF-8" and
  // "utf_8" both become "utf8". An empty name matches nothing, and `encoding` is left as it was on
  // failure.
  for (char c : name)
    if (c != '-' && c != '_') folded += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  if (folded == "utf8") {
    encoding = Platform::teUtf8;
    return true;
  }
  if (folded == "windows1252" || folded == "cp1252") {
    encoding = Platform::teWindows1252;
    return true;
  }
  return false;
}

void WriteParsedDocument(Json::TWriter& w, const Parser::TParsedHTML& document) {
  w.BeginArray();
  for (int32_t i = 0; i < document.GetCount(); ++i) {
    const Parser::THTMLTag& item = document.GetItem(i);
    w.BeginObject();
    w.Key("kind");
    // Items with a parameter list are tags, and an empty list still gives "params":[]. The others
    // have a null pointer here and are told apart by their dynamic type.
    if (const Parser::THTMLParams* params = item.Params()) {
      w.String("tag");
      w.Key("tag");
      w.String(item.Tag());
      w.Key("close");
      w.Bool(item.CloseTag());
      w.Key("params");
      w.BeginArray();
      for (const Parser::THTMLParam& param : *params) WriteParam(w, param);
      w.EndArray();
    } else {
      w.String(dynamic_cast<const Parser::THTMLScript*>(&item) ? "script" : "text");
      w.Key("tag");
      w.String(item.Tag());
    }
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace VellumTool

int RunParse(int argc, char** argv) {
  // `parse` takes --encoding and --max-bytes: any other "-x" is a mistyped command line rather
  // than a file (name such a file "./-x").
  Platform::TTextEncoding encoding = Platform::teWindows1252;
  uint64_t maxBytes = VellumTool::DefaultMaxBytes;
  std::string file;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool isEncoding = arg == "--encoding" || arg.starts_with("--encoding=");
    const bool isMaxBytes = arg == "--max-bytes" || arg.starts_with("--max-bytes=");
    if (!isEncoding && !isMaxBytes) {
      // A second file name is refused as well as an unknown option; a lone "-" counts as an
      // option, not as standard input.
      if (arg.empty() || arg[0] == '-' || !file.empty()) {
        PrintUsage(stderr);
        return 2;
      }
      file = std::string(arg);
      continue;
    }
    // Accepts both spellings: "--max-bytes=2M" is cut after the '=', while "--max-bytes 2M" takes
    // the next argument and moves `i` past it, even if that argument starts with '-'. As the last
    // argument without a value it leaves `value` empty, which is refused below. A repeated option
    // overrides the earlier one.
    const size_t eq = arg.find('=');
    std::string_view value;
    if (eq != std::string_view::npos)
      value = arg.substr(eq + 1);
    else if (i + 1 < argc)
      value = argv[++i];
    if (isEncoding && !VellumTool::ParseEncoding(value, encoding)) {
      std::fprintf(stderr, "vellum: bad value '%s' for --encoding (utf-8 or windows-1252)\n",
                   Platform::OneLine(value).c_str());
      PrintUsage(stderr);
      return 2;
    }
    if (isMaxBytes && !VellumTool::ParseByteCount(value, maxBytes)) {
      std::fprintf(stderr, "vellum: bad value '%s' for --max-bytes (a number of bytes, K, M or G)\n",
                   Platform::OneLine(value).c_str());
      PrintUsage(stderr);
      return 2;
    }
  }
  if (file.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  std::string bytes;
  if (!VellumTool::ReadPage(file, maxBytes, bytes)) return 1;
  const auto document = Parser::ParseHTMLText(bytes, encoding);
  std::string().swap(
      bytes);  // freed: the document holds what is needed (assigning an empty string keeps the buffer)

  Json::TWriter writer(stdout);
  // Strings as the characters they hold in the page's encoding (the byte order mark's included).
  writer.SetEncoding(document->GetEncoding());
  VellumTool::WriteParsedDocument(writer, *document);
  return VellumTool::PrintJson(writer, "the output") ? 0 : 1;
}
