// String lists and memory streams.
#include "platform/Classes.h"

#include <algorithm>
#include <utility>

#include "platform/Exception.h"

namespace Platform {

// Keeps text as lines in a shared, copy-on-write vector, and bytes in a growing buffer with one
// position for reading and writing. Assign and Snapshot share the vector; Own gives a list its own
// copy before Add changes it. Edits go through Changed, which calls OnChange at once or, during an
// update batch, leaves a single call to the closing EndUpdate. Loading reads from the stream's
// current position, so after a save the position must be moved back first.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void TMemoryStream::SetPosition(size_t position) {
  Position = position;
}

void TMemoryStream::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Writing past the end, after a seek beyond it, leaves a gap of zero bytes.
  if (Position + bytes.size() > Buffer.size()) Buffer.resize(Position + bytes.size(), '\0');
  // Overwrites in place and keeps what follows: "AB" written at position 1 of "wxyz" gives "wABz".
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

namespace {

const std::vector<std::string>& NoLines() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace

const std::vector<std::string>& TStringList::Strings() const {
  return Lines ? *Lines : NoLines();
}

TStringList::TSnapshot TStringList::Snapshot() const {
  if (Lines) return Lines;
  // Points at the static empty vector without owning it, so a snapshot of an empty list is never
  // null and releasing it frees nothing.
  return TSnapshot(std::shared_ptr<void>(), &NoLines());
}

std::vector<std::string>& TStringList::Own() {
  // A count above one means another list or a snapshot still refers to these lines, so they are
  // copied before the edit; a sole owner edits in place.
  if (!Lines)
    Lines = std::make_shared<std::vector<std::string>>();
  else if (Lines.use_count() > 1)
    Lines = std::make_shared<std::vector<std::string>>(*Lines);
  return *Lines;
}

const std::string& TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return (*Lines)[size_t(index)];
}

void TStringList::Add(std::string line) {
  Own().push_back(std::move(line));
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list changes nothing and so notifies nobody.
  if (!Lines || Lines->empty()) return;
  Lines.reset();
  Changed();
}

void TStringList::Assign(const TStringList& source) {
  if (&source != this) Lines = source.Lines;
  Changed();
}

void TStringList::SetStrings(std::vector<std::string> lines) {
  Lines = lines.empty() ? nullptr : std::make_shared<std::vector<std::string>>(std::move(lines));
  Changed();
}

std::string TStringList::GetText() const {
  const std::vector<std::string>& lines = Strings();
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  SetStrings(SplitLines(text));
}

void TStringList::SaveToStream(TMemoryStream& stream) const {
  stream.Write(GetText());
}

void TStringList::LoadFromStream(TMemoryStream& stream) {
  SetText(stream.ReadRest());
}

void TStringList::EndUpdate() {
  // With nested batches only the call that brings the count to zero goes on; an extra call at zero
  // returns without lowering it.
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
