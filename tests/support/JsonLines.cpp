/*
 * Lays JSON text out afresh in one recursive-descent pass, writing output as it reads. Run hands
 * the top-level value to Value, which picks Members, Items or Scalar by the first character; the
 * first two call Value again one depth deeper. They share the cursor Pos, and a false from any of
 * them ends the run with nullopt, dropping the partial output.
 */
#include "support/JsonLines.h"

#include <vector>

namespace VellumTest {
namespace {

class TLayout {
 public:
  explicit TLayout(std::string_view text) : Text(text) {}

  std::optional<std::string> Run() {
    std::string out;
    Skip();
    if (!Value(out, 0)) return std::nullopt;
    Skip();
    // Only blanks may follow the value: "1 2" is refused here, with Pos left at the 2.
    if (Pos != Text.size()) return std::nullopt;
    out += '\n';
    return out;
  }

 private:
  void Skip() {
    while (Pos < Text.size() &&
           (Text[Pos] == ' ' || Text[Pos] == '\n' || Text[Pos] == '\r' || Text[Pos] == '\t'))
      ++Pos;
  }
  static void Indent(std::string& out, int depth) { out.append(size_t(depth) * 2, ' '); }

  // A string, number or literal, copied as written.
  bool Scalar(std::string& out) {
    const size_t start = Pos;
    if (Text[Pos] == '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // Input that stops right after a backslash leaves Pos one past the size, hence >= in the
      // test below.
      for (++Pos; Pos < Text.size() && Text[Pos] != '"'; ++Pos)
        if (Text[Pos] == '\\') ++Pos;
      if (Pos >= Text.size()) return false;
      ++Pos;
    } else {
      while (Pos < Text.size() && Text[Pos] != ',' && Text[Pos] != ']' && Text[Pos] != '}' &&
             Text[Pos] != ' ' && Text[Pos] != '\n' && Text[Pos] != '\r' && Text[Pos] != '\t' &&
             Text[Pos] != ':')
        ++Pos;
      // Nothing consumed means a delimiter stands where a value belongs, as in [1,] or {"a":}.
      if (Pos == start) return false;
    }
    out.append(Text.substr(start, Pos - start));
    return true;
  }

  bool Value(std::string& out, int depth) {
    if (Pos >= Text.size()) return false;
    if (Text[Pos] == '{') return Members(out, depth);
    if (Text[Pos] == '[') return Items(out, depth);
    return Scalar(out);
  }

  bool Members(std::string& out, int depth) {
    ++Pos;
    Skip();
    if (Pos < Text.size() && Text[Pos] == '}') {
      ++Pos;
      out += "{}";
      return true;
    }
    out += "{\n";
    for (;;) {
      Skip();
      // Checked again after each comma, so {"a":1,} fails here.
      if (Pos >= Text.size() || Text[Pos] != '"') return false;
      Indent(out, depth + 1);
      if (!Scalar(out)) return false;
      Skip();
      if (Pos >= Text.size() || Text[Pos] != ':') return false;
      ++Pos;
      Skip();
      out += ": ";
      if (!Value(out, depth + 1)) return false;
      Skip();
      if (Pos >= Text.size()) return false;
      if (Text[Pos] == '}') break;
      if (Text[Pos] != ',') return false;
      ++Pos;
      out += ",\n";
    }
    ++Pos;
    out += '\n';
    Indent(out, depth);
    out += '}';
    return true;
  }

  bool Items(std::string& out, int depth) {
    ++Pos;
    // Items are held back because one nested item, even an empty [], puts them all on lines of
    // their own: [1,[2]] opens lines, [1,2] becomes [1, 2].
    std::vector<std::string> items;
    bool nested = false;
    Skip();
    if (Pos < Text.size() && Text[Pos] == ']') {
      ++Pos;
      out += "[]";
      return true;
    }
    for (;;) {
      Skip();
      if (Pos >= Text.size()) return false;
      nested = nested || Text[Pos] == '{' || Text[Pos] == '[';
      std::string item;
      if (!Value(item, depth + 1)) return false;
      items.push_back(std::move(item));
      Skip();
      if (Pos >= Text.size()) return false;
      if (Text[Pos] == ']') break;
      if (Text[Pos] != ',') return false;
      ++Pos;
    }
    ++Pos;
    if (!nested) {
      out += '[';
      for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
      out += ']';
      return true;
    }
    out += "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
      Indent(out, depth + 1);
      out += items[i];
      out += i + 1 < items.size() ? ",\n" : "\n";
    }
    Indent(out, depth);
    out += ']';
    return true;
  }

  std::string_view Text;
  // Never reset, so an instance is good for one Run.
  size_t Pos = 0;
};

}  // namespace

std::optional<std::string> JsonLines(std::string_view json) {
  return TLayout(json).Run();
}

}  // namespace VellumTest
