// The command line shared by the verbs that host the demo form (dump, render, view).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files.h"

namespace VellumTool {

enum class TVerbKind { Dump, Render, View };
enum class TPaper { A4, Letter };

struct TPageOptions {
  std::string File;
  int32_t Width = 640;
  int32_t Height = 480;
  bool FixedMetrics = false;  // the verb's default is set before parsing
  std::string FontFace = "Arial";
  int32_t FontSize = 10;
  uint32_t Color = 0xFFFFFF;            // 0xRRGGBB as written
  bool Utf8 = false;                    // --encoding utf-8 (a page with the byte order mark is UTF-8 anyway)
  uint64_t MaxBytes = DefaultMaxBytes;  // the most bytes the page file may hold
  // --allow-files DIR, repeatable: the folders whose files the page may make Qt read
  std::vector<std::string> AllowFiles;
  // render only
  std::string Output;
  bool HasScroll = false;
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  bool WholePage = false;
  // render into a PDF (OUT ends in .pdf): the page printed on paper of this size
  bool Pdf = false;
  TPaper Paper = TPaper::A4;
  bool PaperGiven = false;
};

// Client sizes and scroll positions outside these are refused: nothing sensible is painted
// past them and they would ask for images of gigabytes.
inline constexpr int32_t MaxClientSize = 30000;
inline constexpr int32_t MaxScroll = 1000000000;
inline constexpr int32_t MaxFontSize = 500;
// A picture holds at most this many pixels (200 MB): a wider or taller one is refused, a
// whole page is cut to it. The window of `view` is held to the same bound.
inline constexpr int64_t MaxPicturePixels = 50000000;

// Parses argv (the arguments after the verb). On a bad command line returns false with a
// one-line reason in `error`.
bool ParsePageOptions(TVerbKind verb, int argc, char** argv, TPageOptions& options, std::string& error);

// Prints "vellum: <error>" and the usage, and returns the status of a bad command line (2).
int BadCommandLine(const std::string& error);

}  // namespace VellumTool
