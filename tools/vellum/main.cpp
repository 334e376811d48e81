// vellum: the command line of the page component. `parse` needs only the core; `dump`,
// `render` and `view` host a real form and come with the Qt build.
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "Verbs.h"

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

constexpr char OutOfMemory[] = "vellum: out of memory\n";

// Memory that runs out where no caller can catch it (inside Qt's event loop, in a function that
// may not throw) ends the tool with the same message and status as anywhere else; any other
// escaped exception keeps the usual abort.
[[noreturn]] void Terminate() {
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      [[maybe_unused]] const ssize_t n = ::write(2, OutOfMemory, sizeof OutOfMemory - 1);
      ::_exit(1);
    } catch (...) {
    }
  }
  std::abort();
}

int Dispatch(int argc, char** argv) {
  // "vellum VERB --help" too: no file is named "--help" (a file's name never starts with "-"),
  // and "-h" is taken right after the verb only, where no option's value can stand.
  auto isHelp = [](const char* a) { return std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0; };
  bool help = argc >= 2 && isHelp(argv[1]);
  for (int i = 2; i < argc && !help; ++i)
    help = std::strcmp(argv[i], "--help") == 0 || (i == 2 && isHelp(argv[i]));
  if (help) {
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

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(Terminate);
#ifdef __GLIBC__
  // Qt's PDF writer makes and frees buffers of a page's size for every page it writes. Mapped
  // apart (glibc's default above 128 KB, moving up only as it sees frees) and given back when
  // freed, each page then costs the system's mapping and zeroing of that memory again, more
  // than the printing itself for pages of thousands of pages. From the heap, and kept there
  // once freed, they are reused.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  // Past a file size limit a write fails with EFBIG, which the writer reports, instead of the
  // signal ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Dispatch(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(OutOfMemory, stderr);
    return 1;
  }
}
