// vellum: the command line of the page component. `parse` needs only the core; `dump`,
// `render` and `view` host a real form and come with the Qt build.
#include <cstdio>
#include <cstring>

#include "Verbs.h"

void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: vellum parse FILE [--encoding utf-8|windows-1252]\n"
      "       vellum dump FILE [--width W] [--height H] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB]\n"
      "       vellum render FILE -o OUT.png [--width W] [--height H] [--scroll X,Y] [--page]\n"
      "                        [--metrics fixed|real] [--font FACE] [--font-size N] [--color #RRGGBB]\n"
      "       vellum render FILE -o OUT.pdf [--paper A4|Letter] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB]\n"
      "       vellum view FILE [--width W] [--height H] [--metrics fixed|real] [--font FACE]\n"
      "                        [--font-size N] [--color #RRGGBB]\n"
      "       vellum --version\n"
      "\n"
      "  Every verb takes --encoding utf-8|windows-1252 (default windows-1252); a FILE whose first\n"
      "  line starts with the UTF-8 byte order mark is read as UTF-8.\n"
      "\n"
      "  parse   print the parsed items of FILE as JSON\n"
      "  dump    build and format the page, print its element tree as JSON\n"
      "  render  paint the page into a PNG, or print it into a PDF of as many pages as it needs\n"
      "  view    show the page in a window that reloads when FILE changes\n",
      to);
}

namespace {

using TVerb = int (*)(int, char**);

struct TVerbEntry {
  const char* Name;
  TVerb Run;  // null: the verb needs the Qt build
};

#ifdef VELLUM_TOOL_WITH_QT
constexpr TVerbEntry Verbs[] = {
    {"parse", RunParse}, {"dump", RunDump}, {"render", RunRender}, {"view", RunView}};
#else
constexpr TVerbEntry Verbs[] = {
    {"parse", RunParse}, {"dump", nullptr}, {"render", nullptr}, {"view", nullptr}};
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vellum %s\n", VELLUM_VERSION);
    return 0;
  }
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  for (const TVerbEntry& verb : Verbs) {
    if (std::strcmp(argv[1], verb.Name) != 0) continue;
    if (!verb.Run) {
      std::fprintf(stderr, "vellum: '%s' needs the Qt build of vellum\n", verb.Name);
      return 2;
    }
    return verb.Run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "vellum: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
