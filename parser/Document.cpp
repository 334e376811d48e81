// The parsed document, its block search and the cursor over a range of its items.
#include <algorithm>

#include "parser/Parser.h"
#include "platform/Exception.h"

namespace Parser {

void TParsedHTML::AddText(std::string_view s) {
  if (!Trim(s).empty()) Items.push_back(THTMLTag::Create(s));
}

THTMLTag* TParsedHTML::AddTag(std::string_view s) {
  if (Trim(s).empty()) return nullptr;
  Items.push_back(THTMLTag::CreateTag(s));
  return Items.back().get();
}

void TParsedHTML::AddScript(std::string_view s) {
  if (!Trim(s).empty()) Items.push_back(THTMLScript::Create(s));
}

const THTMLTag& TParsedHTML::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) Platform::RaiseListIndexError(index);
  return *Items[size_t(index)];
}

int32_t TParsedHTML::FindCloseTag(std::string_view name, int32_t start) const {
  const int32_t count = GetCount();
  if (start >= count) return start;
  int32_t depth = 0;
  for (int32_t i = start; i < count; ++i) {
    const THTMLTag& item = GetItem(i);  // a negative start is the caller's index error
    if (item.Tag() == name) depth += item.CloseTag() ? -1 : 1;
    if (depth <= 0) return i;
  }
  return count;
}

std::unique_ptr<TParsedHTMLStream> TParsedHTML::GetTagBlockStream(std::string_view name,
                                                                  int32_t index) const {
  if (index == -1) index = 0;
  int32_t last = FindCloseTag(name, index);
  // A block that is never closed runs to the end of the document.
  if (last >= GetCount()) last = GetCount() - 1;
  return std::make_unique<TParsedHTMLStream>(*this, index, last);
}

TParsedHTMLStream::TParsedHTMLStream(const TParsedHTML& document, int32_t startIndex, int32_t endIndex)
    : Document(document),
      StartIndex(startIndex == -1 ? 0 : startIndex),
      EndIndex(endIndex == -1 ? document.GetCount() - 1 : endIndex),
      Position(StartIndex) {}

const THTMLTag& TParsedHTMLStream::Next() {
  const THTMLTag& item = Document.GetItem(Position);
  ++Position;
  return item;
}

const THTMLTag& TParsedHTMLStream::Prev() {
  Position = std::max(Position - 1, StartIndex);
  return Document.GetItem(Position);
}

void TParsedHTMLStream::SeekToCloseTag() {
  Position = Document.FindCloseTag(Document.GetItem(Position).Tag(), Position);
}

std::unique_ptr<TParsedHTMLStream> TParsedHTMLStream::Duplicate(int32_t startIndex, int32_t endIndex) const {
  return std::make_unique<TParsedHTMLStream>(Document, startIndex, endIndex);
}

}  // namespace Parser
