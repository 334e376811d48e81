// Runs the built vellum tool for the command-line tests. The tool's path comes from the
// environment variable VELLUM_TOOL (set by ctest), else from the path the build compiled in.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ToolTest {

struct TToolResult {
  int Status = -1;  // exit status; -1 when the tool did not exit normally
  std::string Out;
  std::string Err;
};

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

// Runs the tool with `args`; standard output and error are captured through files in `dir`.
inline TToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  const auto outPath = dir / "stdout.txt";
  const auto errPath = dir / "stderr.txt";
  const std::string tool = ToolPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  TToolResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  result.Out = ReadBytes(outPath);
  result.Err = ReadBytes(errPath);
  return result;
}

}  // namespace ToolTest
