// JSON output of the vellum tool: strings of the engine are bytes of the page's encoding
// (Windows-1252 or UTF-8) and are written as the Unicode characters they stand for, in UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

namespace Json {

// The Unicode code point that a Windows-1252 byte stands for. The five bytes that code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code points of the same number.
char32_t Cp1252ToUnicode(unsigned char byte);

// Appends `bytes` (in `encoding`) to `out` as a quoted JSON string in UTF-8, escaping quotes,
// backslashes and every control character. In UTF-8 each bad byte sequence is written as U+FFFD,
// so the text is always valid UTF-8.
void AppendString(std::string& out, std::string_view bytes,
                  Platform::TTextEncoding encoding = Platform::teWindows1252);

// A small streaming writer for compact JSON: it places the commas and colons.
//   TWriter w; w.BeginObject(); w.Key("a"); w.Int(1); w.EndObject();  // {"a":1}
class TWriter {
 public:
  TWriter() = default;
  // The text goes out to `sink` in blocks as it grows, so that a large document is never held
  // whole (a dump of a page of millions of elements is gigabytes of text); Flush writes the rest.
  explicit TWriter(std::FILE* sink) : Sink(sink) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);          // an ASCII key; escaped like any string
  void String(std::string_view pageBytes);  // in the writer's encoding
  // The encoding of the page whose strings are written (Windows-1252 until set).
  void SetEncoding(Platform::TTextEncoding encoding) { Encoding = encoding; }
  void Int(int64_t value);
  void UInt(uint64_t value);
  void Bool(bool value);
  void Null();
  // A key and its value in one call, for objects of many plain fields.
  void IntField(std::string_view name, int64_t value) {
    Key(name);
    Int(value);
  }
  void UIntField(std::string_view name, uint64_t value) {
    Key(name);
    UInt(value);
  }
  void BoolField(std::string_view name, bool value) {
    Key(name);
    Bool(value);
  }

  const std::string& Text() const { return Out; }
  // Ends the text with a line end and writes what is held to the sink. False when this or an
  // earlier write failed; `Error` holds its errno then.
  bool Flush();
  int Error = 0;

 private:
  void BeforeValue();
  void Spill() {
    if (Sink && Out.size() >= SpillBytes) WriteOut();
  }
  void WriteOut();
  static constexpr size_t SpillBytes = size_t(1) << 16;
  std::FILE* Sink = nullptr;
  std::string Out;
  // One entry per open object or array: true once it holds a member.
  std::vector<bool> HasMember;
  bool AfterKey = false;
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
};

}  // namespace Json
