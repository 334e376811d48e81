// Runs the built vellum tool for the command-line tests. The tool's path comes from the
// environment variable VELLUM_TOOL (set by ctest), else from the path the build compiled in.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/SourceDir.h"

namespace ToolTest {

struct TToolResult {
  int Status = -1;  // exit status; -1 when the tool did not exit normally
  int Signal = 0;   // the signal that ended it, if one did
  std::string Out;
  std::string Err;
};

// Bounds for a run of the tool that must not blow up or hang (0: none). They detect a blow-up,
// they do not measure: the limits are generous.
struct TRunLimits {
  uint64_t AddressSpace = 0;  // bytes of virtual memory (not applied under AddressSanitizer)
  uint64_t FileSize = 0;      // bytes any file it writes may reach
  unsigned TimeoutSeconds = 0;
};

// Whether this build runs under AddressSanitizer, whose shadow memory needs more address space
// than any sensible limit allows.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

inline std::string ToolPath() {
  if (const char* env = std::getenv("VELLUM_TOOL"); env && *env) return env;
#ifdef VELLUM_TOOL_PATH
  return VELLUM_TOOL_PATH;
#else
  return "vellum";
#endif
}

// A fresh, empty folder for one test's files.
inline std::filesystem::path ScratchDir(std::string_view name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vellum-tool-test-" + std::to_string(::getpid()) + "-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts the tool with `args`, its standard output and error going to stdout.txt and
// stderr.txt in `dir`; the caller waits for it.
inline pid_t StartTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const TRunLimits& limits = {}) {
  const auto outPath = dir / "stdout.txt";
  const auto errPath = dir / "stderr.txt";
  const std::string tool = ToolPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    if (limits.AddressSpace != 0 && !UnderAddressSanitizer()) {
      const rlimit r{limits.AddressSpace, limits.AddressSpace};
      ::setrlimit(RLIMIT_AS, &r);
    }
    if (limits.FileSize != 0) {
      const rlimit r{limits.FileSize, limits.FileSize};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    // The alarm outlives exec and ends a run that hangs.
    if (limits.TimeoutSeconds != 0) ::alarm(limits.TimeoutSeconds);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// Runs the tool with `args`; standard output and error are captured through files in `dir`.
inline TToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                           const TRunLimits& limits = {}) {
  TToolResult result;
  const pid_t pid = StartTool(args, dir, limits);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  }
  result.Out = ReadBytes(dir / "stdout.txt");
  result.Err = ReadBytes(dir / "stderr.txt");
  return result;
}

// The tour's pages (examples/tour/*.html), in name order.
inline std::vector<std::filesystem::path> TourPageFiles() {
  std::vector<std::filesystem::path> pages;
  const auto dir = VellumTest::SourceDir() / "examples" / "tour";
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".html") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

}  // namespace ToolTest
