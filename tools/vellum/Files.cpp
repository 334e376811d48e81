#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/Strings.h"

namespace VellumTool {

namespace {

// Built by appends: GCC 12 at -O3 warns falsely on "'" + a temporary string.
std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  quoted += Platform::OneLine(path);
  quoted += '\'';
  return quoted;
}

std::string Cause(int error) {
  return std::strerror(error);
}

// Everything up to the last "/" ("." when there is none); the root stays "/".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a chain of links ends at (the name itself when it is no link, or names nothing yet).
// A loop of links, or one too deep, is ELOOP.
bool FollowLinks(const std::string& path, std::string& target, int& error) {
  target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) {
      error = errno;
      return false;
    }
    link.resize(size_t(n));
    target = !link.empty() && link[0] == '/' ? link : DirectoryOf(target) + "/" + link;
  }
  error = ELOOP;
  return false;
}

// Writes all of `data`, retrying short writes and interruptions; false with errno set.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), std::min<size_t>(data.size(), size_t(1) << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

// The hidden file being written, for a signal that ends the tool meanwhile to remove. Only a
// name set before the handlers may see it, and cleared before it is freed.
std::atomic<const char*> PendingTemporary{nullptr};

extern "C" void RemovePendingTemporary(int signal) {
  if (const char* name = PendingTemporary.exchange(nullptr)) ::unlink(name);
  // Ended as the signal would have ended it.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// While it lives, an interrupt or a termination removes the temporary file it watches before the
// tool ends.
class TTemporaryGuard {
 public:
  TTemporaryGuard() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction action {};
      action.sa_handler = RemovePendingTemporary;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, &Previous[Count++]);
    }
  }
  ~TTemporaryGuard() {
    PendingTemporary.store(nullptr);
    int i = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &Previous[i++], nullptr);
  }
  TTemporaryGuard(const TTemporaryGuard&) = delete;
  TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;
  void Watch(const std::string& name) {
    PendingTemporary.store(nullptr);
    Name = name;
    PendingTemporary.store(Name.c_str());
  }
  void Forget() { PendingTemporary.store(nullptr); }

 private:
  std::string Name;
  struct sigaction Previous[3];
  int Count = 0;
};

// Opens a new file in `directory` that no one else has, with the umask's permissions. Each name
// is watched before it is opened: a signal that comes as the file appears still removes it.
int CreateTemporary(const std::string& directory, const std::string& base, TTemporaryGuard& guard,
                    std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = directory + "/." + base + "." + std::to_string(::getpid()) + "-" +
           std::to_string(unsigned(std::time(nullptr)) ^ (++counter * 2654435761u)) + ".tmp";
    guard.Watch(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    guard.Forget();
    if (errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Bytes of a file of unknown size (a pipe, a device) are read in steps of this much, each kept
// in its own block until the end: a buffer that doubled as it filled would hold twice the
// bound, and more while it is copied.
constexpr size_t ReadStep = size_t(16) << 20;

}  // namespace

bool ReadPageFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error,
                  TFileKinds kinds) {
  const bool regularOnly = kinds == TFileKinds::RegularOnly;
  bytes.clear();
  // A pipe that no one writes would block the open itself: the file is opened without waiting
  // and read waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    error = "cannot open " + Quoted(path) + ": " + Cause(errno);
    return false;
  }
  auto fail = [&](const std::string& message) {
    ::close(fd);
    std::string().swap(bytes);
    error = message;
    return false;
  };
  const std::string tooLarge =
      Quoted(path) + " holds more than " + std::to_string(maxBytes) + " bytes (--max-bytes raises the bound)";
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail("cannot read " + Quoted(path) + ": " + Cause(errno));
  if (S_ISDIR(st.st_mode)) return fail("cannot read " + Quoted(path) + ": " + Cause(EISDIR));
  if (regularOnly && !S_ISREG(st.st_mode))
    return fail("cannot read " + Quoted(path) + ": not a regular file (a device, pipe or socket)");
  if (regularOnly) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // One byte past the bound tells a file of exactly maxBytes from a larger one.
  const uint64_t room = maxBytes + 1;
  // Reads into [at, at + size) until it is full or the file ends; the count read, or -1.
  auto readInto = [&](char* at, size_t size) -> ssize_t {
    size_t have = 0;
    while (have < size) {
      const ssize_t n = ::read(fd, at + have, size - have);
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      have += size_t(n);
    }
    return ssize_t(have);
  };
  const auto readError = [&] { return fail("cannot read " + Quoted(path) + ": " + Cause(errno)); };
  if (S_ISREG(st.st_mode)) {
    if (uint64_t(st.st_size) > maxBytes) return fail(tooLarge);
    // One more byte sees a file that grew meanwhile.
    bytes.resize(size_t(std::min<uint64_t>(uint64_t(st.st_size) + 1, room)));
    const ssize_t n = readInto(bytes.data(), bytes.size());
    if (n < 0) return readError();
    if (uint64_t(n) > maxBytes) return fail(tooLarge);
    if (size_t(n) == bytes.size()) {
      // It grew: the rest as from a pipe, after what was read.
      ::lseek(fd, n, SEEK_SET);
    } else {
      ::close(fd);
      bytes.resize(size_t(n));
      return true;
    }
  }
  // Blocks of ReadStep, within the bound; then one copy into a buffer reserved at the final size,
  // each block freed as soon as it is copied, so the two together never hold much more than the
  // bytes read.
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<size_t> sizes;
  uint64_t total = bytes.size();
  for (;;) {
    const size_t step = size_t(std::min<uint64_t>(ReadStep, room - total));
    if (step == 0) return fail(tooLarge);
    std::unique_ptr<char[]> block(new char[step]);
    const ssize_t n = readInto(block.get(), step);
    if (n < 0) return readError();
    if (n == 0) break;
    total += uint64_t(n);
    blocks.push_back(std::move(block));
    sizes.push_back(size_t(n));
    if (size_t(n) < step) break;
  }
  if (total > maxBytes) return fail(tooLarge);
  ::close(fd);
  if (blocks.empty()) return true;
  std::string whole;
  whole.reserve(size_t(total));
  whole.append(bytes);
  std::string().swap(bytes);
  for (size_t i = 0; i < blocks.size(); ++i) {
    whole.append(blocks[i].get(), sizes[i]);
    blocks[i].reset();
  }
  bytes = std::move(whole);
  return true;
}

bool ReadPage(const std::string& path, uint64_t maxBytes, std::string& bytes, TFileKinds kinds) {
  std::string error;
  if (ReadPageFile(path, maxBytes, bytes, error, kinds)) return true;
  std::fprintf(stderr, "vellum: %s\n", error.c_str());
  return false;
}

bool ParseByteCount(std::string_view text, uint64_t& out) {
  uint64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        unit = uint64_t(1) << 10;
        break;
      case 'M':
      case 'm':
        unit = uint64_t(1) << 20;
        break;
      case 'G':
      case 'g':
        unit = uint64_t(1) << 30;
        break;
      default:
        break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 15) return false;  // 15 digits: far from overflowing
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value == 0 || value > (uint64_t(1) << 50) / unit) return false;
  out = value * unit;
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool WriteWholeFile(const std::string& path, std::string_view data, std::string& error) {
  auto failed = [&](const std::string& name, int cause) {
    error = "cannot write " + Quoted(name) + ": " + Cause(cause);
    return false;
  };
  std::string target;
  int cause = 0;
  if (!FollowLinks(path, target, cause)) return failed(path, cause);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return failed(path, EISDIR);

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe cannot be replaced by a file; it takes the bytes itself.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failed(path, errno);
    const bool wrote = WriteAll(fd, data);
    cause = errno;
    if (::close(fd) != 0 && wrote) return failed(path, errno);
    return wrote ? true : failed(path, cause);
  }

  std::string temporary;
  TTemporaryGuard guard;
  const int fd = CreateTemporary(DirectoryOf(target), BaseName(target), guard, temporary);
  if (fd < 0) return failed(path, errno);
  auto discard = [&](int why) {
    ::unlink(temporary.c_str());
    return failed(path, why);
  };
  // A replaced file keeps its permissions.
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
    cause = errno;
    ::close(fd);
    return discard(cause);
  }
  if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
    cause = errno;
    ::close(fd);
    return discard(cause);
  }
  if (::close(fd) != 0) return discard(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(errno);
  return true;
}

}  // namespace VellumTool
