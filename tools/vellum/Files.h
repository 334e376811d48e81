// The files the tool reads and writes. Names are taken as the bytes given on the command line,
// never converted to text and back, so a name that is not valid UTF-8 still names its file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VellumTool {

// The most bytes a page may hold unless --max-bytes says otherwise (1 GiB): more is refused
// rather than read until memory runs out (a device such as /dev/zero never ends).
inline constexpr uint64_t DefaultMaxBytes = uint64_t(1) << 30;

// Reads the whole file as bytes, at most `maxBytes` of them, whatever the file is (a regular
// file, a pipe, a device). On failure (missing, a directory, unreadable, larger than the
// bound) returns false and sets `error` to a message naming the file and the cause. The bytes
// are read in bounded steps: reading never holds much more than the bound. With `regularOnly`
// anything but a regular file is refused, and the open never waits (a pipe no one writes).
enum class TFileKinds : bool { Any, RegularOnly };
bool ReadPageFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error,
                  TFileKinds kinds = TFileKinds::Any);
// The same, printing "vellum: <error>" on standard error on failure.
bool ReadPage(const std::string& path, uint64_t maxBytes, std::string& bytes,
              TFileKinds kinds = TFileKinds::Any);

// A byte count as --max-bytes takes it: a whole decimal number of at least 1, optionally
// followed by K, M or G in either case (binary multiples).
bool ParseByteCount(std::string_view text, uint64_t& out);

// True when both names exist and are the same file after links (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

// Writes `data` as the whole content of `path`. A regular file (or a name that does not exist
// yet) is written to a new file beside it, which replaces it only once every write, the flush
// to disk and the close have succeeded: a failed write leaves the old file as it was, and an
// interrupt or termination meanwhile removes the new file before the tool ends. A link is
// followed, so the file it names is replaced and the link stays. Anything else (a device, a
// pipe) is written in place. On failure returns false with a message naming the file.
bool WriteWholeFile(const std::string& path, std::string_view data, std::string& error);

}  // namespace VellumTool
