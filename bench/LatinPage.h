// The same page of Latin prose with accents as UTF-8 and as Windows-1252 bytes, for the
// benchmarks that load a page in either encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/Encoding.h"

namespace LatinPage {

// About `bytes` bytes of French and German prose in paragraphs with bold runs and entities, as
// UTF-8 text; every fifth word or so has an accented letter.
inline std::string MakeUtf8Page(size_t bytes) {
  static const char* const words[] = {
      "élève", "café",  "über",  "Straße", "déjà",  "naïve", "garçon",  "Müller", "été",   "fenêtre",
      "lorem", "ipsum", "dolor", "sit",    "amet",  "sed",   "tempor",  "labore", "magna", "aliqua",
      "et",    "ut",    "enim",  "ad",     "minim", "quis",  "nostrud", "ex",     "ea",    "commodo"};
  std::string page;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (page.size() < bytes) {
    page += "<P>";
    for (int w = 0; w < 40; ++w) {
      const uint32_t r = next();
      if (r % 23 == 0) page += "<B>";
      page += words[r % std::size(words)];
      if (r % 29 == 0) page += "&nbsp;&#183;";
      if (r % 23 == 0) page += "</B>";
      page += ' ';
    }
    page += "</P>\r\n";
  }
  return page;
}

// The same characters in Windows-1252: every character of the page is in the code page.
inline std::string ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) out += char(Platform::DecodeUtf8(p, end));
  return out;
}

inline const std::string& Page(bool utf8) {
  static const std::string text = MakeUtf8Page(size_t(1) << 20);
  static const std::string cp1252 = ToCp1252(text);
  return utf8 ? text : cp1252;
}

}  // namespace LatinPage
