#include "Json.h"

#include <array>
#include <cerrno>

namespace Json {

namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return High[byte - 0x80];
  return byte;
}

void AppendString(std::string& out, std::string_view bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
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
          AppendUtf8(out, Cp1252ToUnicode(byte));
        }
    }
  }
  out += '"';
}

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

void TWriter::String(std::string_view cp1252Bytes) {
  BeforeValue();
  AppendString(Out, cp1252Bytes);
}

void TWriter::Int(int64_t value) {
  BeforeValue();
  Out += std::to_string(value);
}

void TWriter::UInt(uint64_t value) {
  BeforeValue();
  Out += std::to_string(value);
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
  if (!Error && std::fwrite(Out.data(), 1, Out.size(), Sink) != Out.size()) Error = errno ? errno : EIO;
  Out.clear();
}

bool TWriter::Flush() {
  Out += '\n';
  if (Sink) WriteOut();
  return !Error;
}

}  // namespace Json
