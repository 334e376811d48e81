/*
 * Holds the help text for all verbs in one string and prints it to the stream the caller picks;
 * `RunParse` passes standard error and then returns 2 for a bad command line.
 */
#include <cstdio>

#include "Verbs.h"

// The text repeats facts kept elsewhere, so they must change together: the 1G default is
// `DefaultMaxBytes`, and the default encoding is the one `RunParse` starts with. An option added
// to a verb needs its place in the synopsis here too.
void PrintUsage(std::FILE* to) {
  // The adjacent literals join into one string. `fputs` writes it as it stands, with no format
  // characters to escape, and adds no line end, so each line carries its own.
  std::fputs(
      "usage: vellum parse FILE [--encoding utf-8|windows-1252] [--max-bytes N]\n"
      "       vellum dump FILE [--width W] [--height H] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB] [--max-bytes N]\n"
      "       vellum render FILE -o OUT.png [--width W] [--height H] [--scroll X,Y] [--page]\n"
      "                        [--metrics fixed|real] [--font FACE] [--font-size N] [--color #RRGGBB]\n"
      "                        [--max-bytes N]\n"
      "       vellum render FILE -o OUT.pdf [--paper A4|Letter] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB] [--max-bytes N]\n"
      "       vellum view FILE [--width W] [--height H] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB] [--max-bytes N]\n"
      "       vellum --version\n"
      "\n"
      "  Every verb takes --encoding utf-8|windows-1252 (default windows-1252); a FILE whose first\n"
      "  line starts with the UTF-8 byte order mark is read as UTF-8.\n"
      "\n"
      "  parse   print the parsed items of FILE as JSON\n"
      "  dump    build and format the page, print its element tree as JSON\n"
      "  render  paint the page into a PNG, or print it into a PDF of as many pages as it needs\n"
      "  view    show the page in a window that reloads when FILE changes\n"
      "\n"
      "  --max-bytes N  read at most N bytes of FILE (K, M, G: binary multiples; default 1G)\n"
      "  --allow-files DIR  (dump, render, view; repeatable) the page may show pictures and style\n"
      "                 sheets from regular files below DIR; without it a page reads no file, only\n"
      "                 Qt resources (:/, qrc:) and data: images of 16 M pixels in all\n",
      to);
}
