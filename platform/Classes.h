// String lists with a change notification, and memory streams.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"

namespace Platform {

// Calls `line(std::string_view)` for each line of `text`, cut as the page view cuts: CR, LF or
// CR LF ends a line; a final line end adds no empty line.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    line(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) line(text.substr(start));
}

// The lines of `text`, cut as ForEachLine cuts.
VELLUM_EXPORT std::vector<std::string> SplitLines(std::string_view text);

// Bytes with a position. The position may be set past the end: a read there gives nothing,
// a write there fills the gap with zero bytes.
class VELLUM_EXPORT TMemoryStream {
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

// Copies share their lines until one of them changes (a page of megabytes handed to a view
// costs no copy); every change goes through the list, which then holds lines of its own.
class VELLUM_EXPORT TStringList {
 public:
  using TSnapshot = std::shared_ptr<const std::vector<std::string>>;

  // Runs after every change of the lines (clearing an empty list is none); between BeginUpdate
  // and EndUpdate it is held back and runs once at the outermost EndUpdate if anything changed.
  std::function<void(TStringList& sender)> OnChange;

  // Batch edits: calls nest; an EndUpdate without its BeginUpdate does nothing.
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate();
  bool Updating() const { return UpdateCount > 0; }

  int Count() const { return Lines ? int(Lines->size()) : 0; }
  const std::string& Get(int index) const;  // raises EListError outside the list
  const std::vector<std::string>& Strings() const;
  // The lines as they are now, unchanged by later edits of the list, at no cost.
  TSnapshot Snapshot() const;
  void Add(std::string line);
#if defined(__cpp_char8_t)
  // A UTF-8 literal (u8"...") as the bytes it holds.
  void Add(const char8_t* line) {
    Add(std::string(reinterpret_cast<const char*>(line)));
  }
#endif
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
  // The lines to change: the list's own, copied first while another list or a snapshot shares them.
  std::vector<std::string>& Own();
  // Null while empty.
  std::shared_ptr<std::vector<std::string>> Lines;
  int UpdateCount = 0;
  bool ChangedWhileUpdating = false;
};

}  // namespace Platform
