// String lists and memory streams.
#include "platform/Classes.h"

#include <algorithm>
#include <utility>

#include "platform/Exception.h"

namespace Platform {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void TMemoryStream::SetPosition(size_t position) {
  Position = position;
}

void TMemoryStream::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Writing past the end, after a seek beyond it, leaves a gap of zero bytes.
  if (Position + bytes.size() > Buffer.size()) Buffer.resize(Position + bytes.size(), '\0');
  Buffer.replace(Position, bytes.size(), bytes);
  Position += bytes.size();
}

std::string TMemoryStream::ReadRest() {
  if (Position >= Buffer.size()) {
    Position = std::max(Position, Buffer.size());
    return {};
  }
  std::string rest = Buffer.substr(Position);
  Position = Buffer.size();
  return rest;
}

const std::string& TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return Lines[size_t(index)];
}

void TStringList::Add(std::string line) {
  Lines.push_back(std::move(line));
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list changes nothing and so notifies nobody.
  if (Lines.empty()) return;
  Lines.clear();
  Changed();
}

void TStringList::Assign(const TStringList& source) {
  if (&source != this) Lines = source.Lines;
  Changed();
}

void TStringList::SetStrings(std::vector<std::string> lines) {
  Lines = std::move(lines);
  Changed();
}

std::string TStringList::GetText() const {
  size_t size = 0;
  for (const std::string& line : Lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  Lines = SplitLines(text);
  Changed();
}

void TStringList::SaveToStream(TMemoryStream& stream) const {
  stream.Write(GetText());
}

void TStringList::LoadFromStream(TMemoryStream& stream) {
  SetText(stream.ReadRest());
}

void TStringList::EndUpdate() {
  if (UpdateCount == 0 || --UpdateCount > 0) return;
  // Cleared first: the handler may start a batch of its own, or raise.
  if (!std::exchange(ChangedWhileUpdating, false)) return;
  Changed();
}

void TStringList::Changed() {
  if (UpdateCount > 0) {
    ChangedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(*this);
}

}  // namespace Platform
