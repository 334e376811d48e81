/*
 * Builds compact JSON as text in one buffer, `Out`, and hands it to the sink in blocks. Every
 * value and key first passes through `BeforeValue`, which decides on the comma from the stack of
 * open containers and the `AfterKey` flag. Strings go through `AppendString`, which turns page
 * bytes into escaped UTF-8. The buffer is tested for spilling only when an object or array closes,
 * so a long run of plain values stays in memory until then; `Flush` must come last to send the
 * remainder.
 */
#include "Json.h"

#include <cerrno>
#include <charconv>

namespace Json {

char32_t Cp1252ToUnicode(unsigned char byte) {
  return Platform::Cp1252ToUnicode(byte);
}

void AppendString(std::string& out, std::string_view bytes, Platform::TTextEncoding encoding) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); p < end;) {
    // What needs no escape goes in whole: a dump is mostly names and ASCII words.
    const char* const plain = p;
    while (p < end) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++p;
    }
    out.append(plain, size_t(p - plain));
    if (p == end) break;
    const auto byte = static_cast<unsigned char>(*p++);
    if (byte >= 0x80) {
      if (encoding == Platform::teUtf8) {
        // Steps back onto the lead byte, since the decoder needs the sequence from its start; the
        // loop then relies on it moving `p` past what it read.
        --p;
        Platform::AppendUtf8(out, Platform::DecodeUtf8(p, end));
      } else {
        Platform::AppendUtf8(out, Platform::Cp1252ToUnicode(byte));
      }
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += Hex[byte >> 4];
          out += Hex[byte & 0xF];
        } else {
          out += char(byte);
        }
    }
  }
  out += '"';
}

// A value after a key takes no comma, as the key has already placed it. For {"a":1,"b":2} the key
// "a" finds false and sets true, 1 only clears `AfterKey`, and the key "b" finds true and writes
// the comma. At the top level the stack is empty and nothing is separated.
void TWriter::BeforeValue() {
  if (AfterKey) {
    AfterKey = false;
    return;
  }
  if (!HasMember.empty()) {
    if (HasMember.back()) Out += ',';
    HasMember.back() = true;
  }
}

void TWriter::BeginObject() {
  // Must run before the push: the comma belongs to the enclosing container, not to the one being
  // opened.
  BeforeValue();
  Out += '{';
  HasMember.push_back(false);
}

void TWriter::EndObject() {
  Out += '}';
  HasMember.pop_back();
  Spill();
}

void TWriter::BeginArray() {
  BeforeValue();
  Out += '[';
  HasMember.push_back(false);
}

void TWriter::EndArray() {
  Out += ']';
  HasMember.pop_back();
  Spill();
}

void TWriter::Key(std::string_view name) {
  BeforeValue();
  AppendString(Out, name);
  Out += ':';
  AfterKey = true;
}

void TWriter::String(std::string_view pageBytes) {
  BeforeValue();
  AppendString(Out, pageBytes, Encoding);
}

void TWriter::Int(int64_t value) {
  BeforeValue();
  // The longest values, the lowest int64_t with its sign and the highest uint64_t, take 20
  // characters, so the conversion cannot run out of room.
  char digits[24];
  Out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

void TWriter::UInt(uint64_t value) {
  BeforeValue();
  char digits[24];
  Out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

void TWriter::Bool(bool value) {
  BeforeValue();
  Out += value ? "true" : "false";
}

void TWriter::Null() {
  BeforeValue();
  Out += "null";
}

void TWriter::WriteOut() {
  // After the first failure nothing more is written and its errno is kept. EIO stands in when
  // errno is 0, because a zero `Error` means success. The buffer is emptied either way, so a dead
  // sink does not make it grow.
  if (!Error && std::fwrite(Out.data(), 1, Out.size(), Sink) != Out.size()) Error = errno ? errno : EIO;
  Out.clear();
}

bool TWriter::Flush() {
  Out += '\n';
  if (Sink) WriteOut();
  return !Error;
}

}  // namespace Json
