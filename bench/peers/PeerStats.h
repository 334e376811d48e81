// What both peer programs share: the page's mid-page mark, the median of their timed runs and
// the figures the kernel keeps of the process's memory.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

inline double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The calling thread's processor time, in milliseconds: on a machine others load, it varies
// far less than the wall time.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A "VmHWM"-style field of /proc/self/status in kilobytes, or -1.
inline long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t len = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, len, field) == 0) return std::strtol(line.c_str() + len + 1, nullptr, 10);
  return -1;
}

// A word no page holds, put first in the first paragraph (or cell) that starts past the middle of
// the page: each engine paints the window that starts at it, so all paint the same text.
constexpr const char* kMidMark = "Zqxmidpage";

inline std::string WithMidMark(std::string page) {
  size_t at = std::string::npos;
  for (const char* tag : {"<P>", "<TD>", "<TD "})
    if (size_t found = page.find(tag, page.size() / 2); found < at) at = found;
  if (at == std::string::npos) return page;
  at = page.find('>', at) + 1;
  page.insert(at, std::string(kMidMark) + " ");
  return page;
}

// A page that starts with the UTF-8 byte order mark is UTF-8; the mark is not text.
inline bool TakeUtf8Mark(std::string& page) {
  if (page.rfind("\xEF\xBB\xBF", 0) != 0) return false;
  page.erase(0, 3);
  return true;
}
