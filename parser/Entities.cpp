// Decoding of the supported character entities.
#include <array>

#include "parser/Parser.h"

namespace Parser {

namespace {

struct TEntity {
  std::string_view Name;
  std::string_view Replacement;
};

// Applied one after the other, each to the result of the one before: "&amp;lt;" decodes once
// to "&lt;", while "&amp;#183;" goes on to the middle dot because the numeric references
// come after "&amp;".
constexpr std::array<TEntity, 8> Cp1252Entities{{
    {"&gt;", ">"},
    {"&lt;", "<"},
    {"&nbsp;", " "},
    {"&quot;", "\""},
    {"&amp;", "&"},
    {"&#8226;", "\xB7"},
    {"&#183;", "\xB7"},
    {"&#149;", "\x95"},
}};

// The same characters in UTF-8: the middle dot U+00B7 and the bullet U+2022 that the code page's
// bytes 0xB7 and 0x95 stand for, so that a page shows alike in either encoding.
constexpr std::array<TEntity, 8> Utf8Entities{{
    {"&gt;", ">"},
    {"&lt;", "<"},
    {"&nbsp;", " "},
    {"&quot;", "\""},
    {"&amp;", "&"},
    {"&#8226;", "\xC2\xB7"},
    {"&#183;", "\xC2\xB7"},
    {"&#149;", "\xE2\x80\xA2"},
}};

// Replaces every occurrence of `from` in `text`, left to right, in one pass.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t hit = text.find(from);
  if (hit == std::string::npos) return;
  std::string result;
  result.reserve(text.size());
  size_t done = 0;
  while (hit != std::string::npos) {
    result.append(text, done, hit - done);
    result.append(to);
    done = hit + from.size();
    hit = text.find(from, done);
  }
  result.append(text, done, std::string::npos);
  text.swap(result);
}

}  // namespace

std::string HTMLToPlain(std::string_view s, Platform::TTextEncoding encoding) {
  std::string text(s);
  if (text.find('&') == std::string::npos) return text;
  for (const TEntity& entity : encoding == Platform::teUtf8 ? Utf8Entities : Cp1252Entities)
    ReplaceAll(text, entity.Name, entity.Replacement);
  return text;
}

}  // namespace Parser
