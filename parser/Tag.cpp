// Items of a parsed document: text, tag and script items, and the cutting of a tag's text
// into its name and attribute texts.
#include <vector>

#include "parser/Parser.h"
#include "parser/StringsInternal.h"

namespace Parser {

namespace {

// Longest attribute text of one tag that is looked at; the rest of a longer tag is ignored
// on purpose, it bounds what a single tag can carry.
constexpr size_t MaxAttributesLength = 32000;

size_t SkipTrimmed(std::string_view s, size_t i) {
  while (i < s.size() && Internal::IsTrimmed(s[i])) ++i;
  return i;
}

void AddAttribute(std::vector<std::string_view>& texts, std::string_view text) {
  text = Trim(text);
  if (!text.empty()) texts.push_back(text);
}

// Cuts `rest` (already trimmed) into attribute texts. Each attribute ends at a space outside
// quotes or right after its closing quote; what has been examined is then dropped and the
// remainder trimmed. Dropping is done by moving `start`, so a long tag costs one pass.
void CutAttributes(std::string_view rest, THTMLParams& params) {
  // The texts are gathered first so that the list is allocated once at its final size.
  thread_local std::vector<std::string_view> texts;
  texts.clear();
  size_t start = 0;
  char quote = 0;
  size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (quote == 0) {
      if (c == ' ') {
        AddAttribute(texts, rest.substr(start, i - start));
        start = i = SkipTrimmed(rest, i + 1);
        continue;
      }
      if (c == '\'' || c == '"') quote = c;
    } else if (c == quote) {
      AddAttribute(texts, rest.substr(start, i + 1 - start));
      start = i = SkipTrimmed(rest, i + 1);
      quote = 0;
      continue;
    }
    ++i;
  }
  AddAttribute(texts, rest.substr(start));
  params.Reserve(texts.size());
  for (const std::string_view text : texts) params.Add(text);
}

}  // namespace

void THTMLTag::InitText(std::string_view s) {
  FTag = Trim(s);
}

void THTMLTag::InitTag(std::string_view s) {
  FParams.emplace();
  FCloseTag = false;
  s = Trim(s);
  // Only a real space ends the name: "<B\tX>" is a tag named "B\tX".
  const size_t space = s.find(' ');
  FTag = UpperCase(Trim(s.substr(0, space)));
  if (!FTag.empty() && FTag.front() == '/') {
    FCloseTag = true;
    FTag.erase(0, 1);
  }
  if (space != std::string_view::npos)
    CutAttributes(Trim(s.substr(space + 1, MaxAttributesLength)), *FParams);
}

std::unique_ptr<THTMLTag> THTMLTag::Create(std::string_view s) {
  std::unique_ptr<THTMLTag> item(new THTMLTag());
  item->InitText(s);
  return item;
}

std::unique_ptr<THTMLTag> THTMLTag::CreateTag(std::string_view s) {
  std::unique_ptr<THTMLTag> item(new THTMLTag());
  item->InitTag(s);
  return item;
}

std::unique_ptr<THTMLScript> THTMLScript::Create(std::string_view s) {
  auto item = std::make_unique<THTMLScript>();
  item->InitText(s);
  return item;
}

}  // namespace Parser
