// Items of a parsed document: text, tag and script items, and the cutting of a tag's text
// into its name and attribute texts.
#include <string>
#include <utility>
#include <vector>

#include "parser/DocumentStore.h"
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
void CutAttributes(std::string_view rest, std::vector<std::string_view>& texts) {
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
}

// Created items own what they show.
class TCreatedTag final : public THTMLTag {
 public:
  explicit TCreatedTag(std::string text) : Text(std::move(text)) { SetText(&Text); }
  TCreatedTag(std::string name, bool closing, THTMLParams params)
      : Text(std::move(name)), List(std::move(params)) {
    NameList(List, &Text, closing);
    SetTag(&List);
  }

 private:
  std::string Text;
  THTMLParams List;
};

class TCreatedScript final : public THTMLScript {
 public:
  explicit TCreatedScript(std::string text) : Text(std::move(text)) { SetText(&Text); }

 private:
  std::string Text;
};

}  // namespace

const std::string THTMLTag::NoText;

std::string_view THTMLTag::Tag() const {
  if (const THTMLParams* params = Params()) return *params->FName;
  if (FData & ViewBit) return *reinterpret_cast<const std::string_view*>(FData & ~ViewBit);
  return *reinterpret_cast<const std::string*>(FData);
}

namespace Internal {

TTagParts CutTag(std::string_view s, std::vector<std::string_view>& attributeTexts,
                 Platform::TTextEncoding encoding) {
  attributeTexts.clear();
  s = Trim(s);
  // Only a real space ends the name: "<B\tX>" is a tag named "B\tX".
  const size_t space = s.find(' ');
  TTagParts parts{Trim(s.substr(0, space))};
  if (!parts.Name.empty() && parts.Name.front() == '/') {
    parts.Closing = true;
    parts.Name.remove_prefix(1);
  }
  if (space != std::string_view::npos)
    CutAttributes(Trim(FirstCharacters(s.substr(space + 1), MaxAttributesLength, encoding)), attributeTexts);
  return parts;
}

}  // namespace Internal

std::unique_ptr<THTMLTag> THTMLTag::Create(std::string_view s) {
  return std::make_unique<TCreatedTag>(std::string(Trim(s)));
}

std::unique_ptr<THTMLTag> THTMLTag::CreateTag(std::string_view s, Platform::TTextEncoding encoding) {
  std::vector<std::string_view> texts;
  const Internal::TTagParts parts = Internal::CutTag(s, texts, encoding);
  THTMLParams params;
  params.Reserve(texts.size());
  for (const std::string_view text : texts) params.Add(text, encoding);
  return std::make_unique<TCreatedTag>(UpperCase(parts.Name), parts.Closing, std::move(params));
}

std::unique_ptr<THTMLScript> THTMLScript::Create(std::string_view s) {
  return std::make_unique<TCreatedScript>(std::string(Trim(s)));
}

}  // namespace Parser
