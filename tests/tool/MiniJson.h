// A small JSON reader for the command-line tests: enough to walk the tool's output and pick
// values by key and index. A malformed text, a missing key or a wrong kind fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MiniJson {

// Turns a JSON text into a tree of values and lets a test walk that tree with chained lookups.
// Parse hands the text to a recursive-descent reader, which moves one cursor forward and fills
// each node in place inside its parent. Kind tells which of a node's other fields holds its value;
// the rest keep their defaults. A failed lookup or a wrong kind records a test failure and still
// returns something usable, so a chain such as d["root"]["children"][0] runs on to its end.
struct TValue {
  enum TKind { Null, Bool, Number, String, Array, Object } Kind = Null;
  bool B = false;
  int64_t N = 0;  // the tool writes integers only
  std::string S;
  std::vector<TValue> Items;
  std::map<std::string, TValue> Members;

  const TValue& operator[](const std::string& key) const {
    // A static Null value, so the returned reference stays valid after the call. A further lookup
    // on it fails in turn, so one missing key can report several failures.
    static const TValue missing;
    EXPECT_EQ(Kind, Object) << "not an object, looking for " << key;
    const auto it = Members.find(key);
    EXPECT_NE(it, Members.end()) << "no member " << key;
    return it == Members.end() ? missing : it->second;
  }
  const TValue& operator[](size_t i) const {
    static const TValue missing;
    EXPECT_EQ(Kind, Array);
    EXPECT_LT(i, Items.size());
    return i < Items.size() ? Items[i] : missing;
  }
  // Unlike operator[], this records no failure, so it suits fields that only some nodes have.
  bool Has(const std::string& key) const { return Kind == Object && Members.count(key) > 0; }
  // Any kind but an array counts its members, so a scalar or null gives 0 without a failure.
  size_t Size() const { return Kind == Array ? Items.size() : Members.size(); }
  int64_t Int() const {
    EXPECT_EQ(Kind, Number);
    return N;
  }
  bool Flag() const {
    EXPECT_EQ(Kind, Bool);
    return B;
  }
  const std::string& Str() const {
    EXPECT_EQ(Kind, String);
    return S;
  }
  bool IsNull() const { return Kind == Null; }
  // The integers of an array, for comparing [a, b, ...] fields in one go.
  std::vector<int64_t> Ints() const {
    std::vector<int64_t> out;
    for (const TValue& v : Items) out.push_back(v.Int());
    return out;
  }
};

class TReader {
 public:
  explicit TReader(std::string_view text) : Text(text) {}

  // True only when the whole text is used up: after the one value just white space may follow, so
  // "{} x" is refused.
  bool Read(TValue& out) {
    Skip();
    if (!Value(out, 0)) return false;
    Skip();
    return Pos == Text.size();
  }

 private:
  void Skip() {
    while (Pos < Text.size() &&
           (Text[Pos] == ' ' || Text[Pos] == '\n' || Text[Pos] == '\r' || Text[Pos] == '\t'))
      ++Pos;
  }
  bool Literal(std::string_view word) {
    // substr cuts the word short at the end of the text, so a truncated "tru" compares unequal
    // instead of reading past the end.
    if (Text.substr(Pos, word.size()) != word) return false;
    Pos += word.size();
    return true;
  }
  bool StringValue(std::string& out) {
    if (Pos >= Text.size() || Text[Pos] != '"') return false;
    ++Pos;
    while (Pos < Text.size() && Text[Pos] != '"') {
      char c = Text[Pos++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (Pos >= Text.size()) return false;
      c = Text[Pos++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (Pos + 4 > Text.size()) return false;
          const unsigned cp = unsigned(std::stoul(std::string(Text.substr(Pos, 4)), nullptr, 16));
          Pos += 4;
          // Enough for the tests: code points below 0x800.
          if (cp < 0x80) {
            out += char(cp);
          } else {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
          }
          break;
        }
        default:
          out += c;
      }
    }
    if (Pos >= Text.size()) return false;
    ++Pos;
    return true;
  }
  bool Value(TValue& out, int depth) {
    // The depth bound keeps deeply nested input from exhausting the stack, as each level is a
    // recursive call.
    if (depth > 2000 || Pos >= Text.size()) return false;
    const char c = Text[Pos];
    if (c == 'n') return Literal("null");
    if (c == 't' || c == 'f') {
      out.Kind = TValue::Bool;
      out.B = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == '"') {
      out.Kind = TValue::String;
      return StringValue(out.S);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      out.Kind = TValue::Number;
      size_t used = 0;
      // An int64_t needs at most 20 characters with its sign, so a piece of 24 is enough. stoll
      // stops at the first character that is no digit: for "12,5" it gives 12 with used = 2, and
      // the cursor lands on the comma.
      out.N = std::stoll(std::string(Text.substr(Pos, 24)), &used);
      Pos += used;
      return used > 0;
    }
    if (c == '[') {
      out.Kind = TValue::Array;
      ++Pos;
      Skip();
      if (Pos < Text.size() && Text[Pos] == ']') return ++Pos, true;
      for (;;) {
        out.Items.emplace_back();
        Skip();
        // A trailing comma fails here: in "[1,]" the next value would have to start at "]".
        if (!Value(out.Items.back(), depth + 1)) return false;
        Skip();
        if (Pos < Text.size() && Text[Pos] == ',') {
          ++Pos;
          continue;
        }
        return Pos < Text.size() && Text[Pos++] == ']';
      }
    }
    if (c == '{') {
      out.Kind = TValue::Object;
      ++Pos;
      Skip();
      if (Pos < Text.size() && Text[Pos] == '}') return ++Pos, true;
      for (;;) {
        Skip();
        std::string key;
        if (!StringValue(key)) return false;
        Skip();
        if (Pos >= Text.size() || Text[Pos++] != ':') return false;
        Skip();
        if (!Value(out.Members[key], depth + 1)) return false;
        Skip();
        if (Pos < Text.size() && Text[Pos] == ',') {
          ++Pos;
          continue;
        }
        return Pos < Text.size() && Text[Pos++] == '}';
      }
    }
    return false;
  }

  std::string_view Text;
  size_t Pos = 0;
};

// On bad input the failure quotes the first 200 bytes, and the caller gets whatever was read up to
// that point.
inline TValue Parse(std::string_view text) {
  TValue v;
  EXPECT_TRUE(TReader(text).Read(v)) << "not valid JSON: " << text.substr(0, 200);
  return v;
}

}  // namespace MiniJson
