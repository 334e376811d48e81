// The files the process opens while an input runs: a page may make Qt read only what its
// application allows, and the fuzzed form allows no folder. Opening anything but Qt's own
// libraries, fonts, configuration and the system's pseudo-files is a find. The C library's open
// calls are wrapped here, in the executable, so that Qt's and fontconfig's calls pass through.
#include "OpenWatch.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::atomic<bool> Watching{false};

bool Allowed(const char* path) {
  if (!path) return true;
  const std::string_view p(path);
  static const std::string_view prefixes[] = {"/usr/",
                                              "/lib",
                                              "/etc/fonts/",
                                              "/etc/xdg/",
                                              "/etc/ld.so",
                                              "/etc/localtime",
                                              "/etc/locale",
                                              "/proc/",
                                              "/sys/",
                                              "/dev/null",
                                              "/dev/urandom",
                                              "/dev/shm/",
                                              "/var/cache/fontconfig",
                                              "/run/user/",
                                              "/tmp/runtime-"};
  for (const std::string_view prefix : prefixes)
    if (p.substr(0, prefix.size()) == prefix) return true;
  // The user's own caches and configuration (fontconfig's cache, Qt's settings).
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string_view h(home);
    if (p.substr(0, h.size()) == h &&
        (p.substr(h.size(), 8) == "/.cache/" || p.substr(h.size(), 9) == "/.config/" ||
         p.substr(h.size(), 7) == "/.local" || p.substr(h.size(), 7) == "/.fonts"))
      return true;
  }
  return false;
}

void Watch(const char* path) {
  if (!Watching.load(std::memory_order_relaxed) || Allowed(path)) return;
  // Told with write(2): stdio may itself open files.
  static const char said[] = "the page made the process open a file it may not read: ";
  [[maybe_unused]] ssize_t n = ::write(2, said, sizeof said - 1);
  n = ::write(2, path, std::strlen(path));
  n = ::write(2, "\n", 1);
  std::abort();
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

TOpenWatch::TOpenWatch() {
  Watching.store(true);
}

TOpenWatch::~TOpenWatch() {
  Watching.store(false);
}

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Watch(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Watch(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  if (dir == AT_FDCWD || path[0] == '/') Watch(path);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  if (dir == AT_FDCWD || path[0] == '/') Watch(path);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  Watch(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
  return next(path, mode);
}

}  // extern "C"
