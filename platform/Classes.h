// String lists with a change notification, and memory streams.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Cuts `text` into lines as the page view does: CR, LF or CR LF ends a line; a final line end
// adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Bytes with a position. The position may be set past the end: a read there gives nothing,
// a write there fills the gap with zero bytes.
class TMemoryStream {
 public:
  const std::string& Data() const { return Buffer; }
  size_t GetPosition() const { return Position; }
  void SetPosition(size_t position);
  size_t GetSize() const { return Buffer.size(); }
  void Write(std::string_view bytes);
  // The bytes from the position to the end; the position moves to the end.
  std::string ReadRest();

 private:
  std::string Buffer;
  size_t Position = 0;
};

class TStringList {
 public:
  // Runs after every change of the lines (clearing an empty list is none); between BeginUpdate
  // and EndUpdate it is held back and runs once at the outermost EndUpdate if anything changed.
  std::function<void(TStringList& sender)> OnChange;

  // Batch edits: calls nest; an EndUpdate without its BeginUpdate does nothing.
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate();
  bool Updating() const { return UpdateCount > 0; }

  int Count() const { return int(Lines.size()); }
  const std::string& Get(int index) const;  // raises EListError outside the list
  const std::vector<std::string>& Strings() const { return Lines; }
  void Add(std::string line);
  void Clear();
  void Assign(const TStringList& source);
  void SetStrings(std::vector<std::string> lines);
  // All lines joined, each followed by CR LF.
  std::string GetText() const;
  void SetText(std::string_view text);  // cut with SplitLines
  void SaveToStream(TMemoryStream& stream) const;
  void LoadFromStream(TMemoryStream& stream);

 private:
  void Changed();
  std::vector<std::string> Lines;
  int UpdateCount = 0;
  bool ChangedWhileUpdating = false;
};

}  // namespace Platform
