/*
 * Turns the arguments after a verb into a TPageOptions in one pass from left to right, then checks
 * what can only be judged once they are all read: a missing file, the picture's size and options
 * that exclude each other. The numbers and colours go through strict parsers that write their
 * result only on success. A repeated option replaces the earlier value, except --allow-files,
 * which adds a folder. On the first mistake parsing stops with a reason in `error`, which
 * BadCommandLine can print, and the options may by then be partly filled.
 */
#include "form/Options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Parse.h"
#include "Verbs.h"
#include "platform/Strings.h"

namespace VellumTool {

namespace {

// A whole decimal number within [lo, hi], nothing before or after it.
bool ParseInt(std::string_view text, int64_t lo, int64_t hi, int32_t& out) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  // A sign alone is no number.
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    // Stops long before the 64-bit value could overflow, however many digits follow. The callers'
    // limits are far below 2^40, so whatever is cut off here would fail the range test anyway.
    if (value > int64_t(1) << 40) return false;
  }
  if (negative) value = -value;
  if (value < lo || value > hi) return false;
  // The cast loses nothing as long as lo and hi themselves fit in 32 bits, as they do for the
  // callers here.
  out = int32_t(value);
  return true;
}

bool ParseColor(std::string_view text, uint32_t& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    // Each digit moves the earlier ones up by four bits, so red ends in the highest byte:
    // "#FF8000" gives 0xFF8000.
    value = value * 16 + uint32_t(digit);
  }
  out = value;
  return true;
}

}  // namespace

bool ParsePageOptions(TVerbKind verb, int argc, char** argv, TPageOptions& options, std::string& error) {
  bool haveFile = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    // Tells "--font=" (an empty value was given) from "--font" (the value is the next argument);
    // `value` is empty in both cases.
    bool inlineValue = false;
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      // Cut at the first '=', so the value may hold more of them. Only arguments that begin with
      // "--" are split: "-o=x.png" stays whole and ends as an unknown option.
      const size_t eq = arg.find('=');
      if (eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    // Takes the option's value: "--opt=V" or the next argument.
    auto take = [&](std::string_view& v) {
      if (inlineValue) {
        v = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + std::string(arg) + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read again as an option or a file. It is
      // taken even if it begins with '-', which lets "--scroll -5,10" work.
      v = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view what, std::string_view v) {
      // Returns false in each case, so that a caller can report and leave in one statement. `arg`
      // has lost its "=value" by now and names the option alone.
      error =
          "bad value '" + Platform::OneLine(v) + "' for " + std::string(arg) + " (" + std::string(what) + ")";
      return false;
    };
    std::string_view v;
    if (arg == "--width" || arg == "--height") {
      if (!take(v)) return false;
      int32_t n;
      if (!ParseInt(v, 1, MaxClientSize, n)) return bad("a whole number of pixels from 1 to 30000", v);
      (arg == "--width" ? options.Width : options.Height) = n;
    } else if (arg == "--metrics") {
      if (!take(v)) return false;
      if (v == "fixed")
        options.FixedMetrics = true;
      else if (v == "real")
        options.FixedMetrics = false;
      else
        return bad("fixed or real", v);
    } else if (arg == "--font") {
      if (!take(v)) return false;
      if (v.empty()) return bad("a font face name", v);
      options.FontFace = std::string(v);
    } else if (arg == "--font-size") {
      if (!take(v)) return false;
      int32_t n;
      if (!ParseInt(v, 1, MaxFontSize, n)) return bad("points from 1 to 500", v);
      options.FontSize = n;
    } else if (arg == "--encoding") {
      if (!take(v)) return false;
      Platform::TTextEncoding encoding;
      if (!ParseEncoding(v, encoding)) return bad("utf-8 or windows-1252", v);
      options.Utf8 = encoding == Platform::teUtf8;
    } else if (arg == "--color") {
      if (!take(v)) return false;
      if (!ParseColor(v, options.Color)) return bad("#RRGGBB", v);
    } else if (arg == "--max-bytes") {
      if (!take(v)) return false;
      if (!ParseByteCount(v, options.MaxBytes)) return bad("a number of bytes, K, M or G", v);
    } else if (arg == "--allow-files") {
      if (!take(v)) return false;
      if (v.empty()) return bad("a folder", v);
      // Added to the list, so the option can be given once for each folder.
      options.AllowFiles.emplace_back(v);
    } else if (verb == TVerbKind::Render && (arg == "-o" || arg == "--output")) {
      if (!take(v)) return false;
      if (v.empty()) return bad("a file name", v);
      options.Output = std::string(v);
    } else if (verb == TVerbKind::Render && arg == "--scroll") {
      if (!take(v)) return false;
      // "100,250" gives X 100 and Y 250. "100," fails because an empty half is no number, and
      // "1,2,3" because the second half would be "2,3". X may already be stored when Y fails;
      // HasScroll is set only once both are good.
      const size_t comma = v.find(',');
      if (comma == std::string_view::npos ||
          !ParseInt(v.substr(0, comma), -MaxScroll, MaxScroll, options.ScrollX) ||
          !ParseInt(v.substr(comma + 1), -MaxScroll, MaxScroll, options.ScrollY))
        return bad("X,Y in page pixels", v);
      options.HasScroll = true;
    } else if (verb == TVerbKind::Render && arg == "--paper") {
      if (!take(v)) return false;
      if (v == "A4" || v == "a4")
        options.Paper = TPaper::A4;
      else if (v == "Letter" || v == "letter")
        options.Paper = TPaper::Letter;
      else
        return bad("A4 or Letter", v);
      options.PaperGiven = true;
    } else if (verb == TVerbKind::Render && arg == "--page" && !inlineValue) {
      // Takes no value: "--page=1" does not match here and is reported as unknown.
      options.WholePage = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Shows argv[i] rather than `arg`, so the message includes a "=value" part. An argument of
      // just "-" does not come here but counts as the file name.
      error = "unknown option '" + Platform::OneLine(argv[i]) + "'";
      return false;
    } else {
      // A flag of its own, because an empty argument is also accepted as the file name and File
      // would not show that one was given.
      if (haveFile) {
        error = "more than one FILE given ('" + Platform::OneLine(options.File) + "' and '" +
                Platform::OneLine(arg) + "')";
        return false;
      }
      options.File = std::string(arg);
      haveFile = true;
    }
  }
  if (!haveFile) {
    error = "no FILE given";
    return false;
  }
  // Each side may be within its own limit and the picture still too large: 30000 x 30000 is
  // 900,000,000 pixels, while 10000 x 5000 just passes. Tested after the loop, since width and
  // height come in either order. Dump paints no picture and is exempt.
  if (verb != TVerbKind::Dump && int64_t(options.Width) * options.Height > MaxPicturePixels) {
    error = "a picture of " + std::to_string(options.Width) + " x " + std::to_string(options.Height) +
            " pixels is too large (at most " + std::to_string(MaxPicturePixels) + " pixels)";
    return false;
  }
  if (verb == TVerbKind::Render) {
    if (options.Output.empty()) {
      error = "render needs -o OUT.png";
      return false;
    }
    const std::string& out = options.Output;
    // More than four characters are required, so a name that is only ".pdf" does not count as a
    // PDF.
    options.Pdf = out.size() > 4 && (out.compare(out.size() - 4, 4, ".pdf") == 0 ||
                                     out.compare(out.size() - 4, 4, ".PDF") == 0);
    // Paper has a default, so its value cannot show whether the option was given; PaperGiven does.
    if (options.PaperGiven && !options.Pdf) {
      error = "--paper sets the paper of a PDF (-o OUT.pdf)";
      return false;
    }
    if (options.Pdf && (options.WholePage || options.HasScroll)) {
      error = "a PDF holds the whole page cut into pages; it takes no --page or --scroll";
      return false;
    }
    if (options.WholePage && options.HasScroll) {
      error = "--page paints the whole page; it takes no --scroll";
      return false;
    }
  }
  return true;
}

// Status 2 keeps a bad command line apart from the 1 that RunDump and RunRender return when a page
// fails to load. Both texts go to standard error, so they do not mix with a dump on standard
// output.
int BadCommandLine(const std::string& error) {
  std::fprintf(stderr, "vellum: %s\n", error.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace VellumTool
