/*
 * Writes HTML pages for the benchmarks, each from a recipe that gives its kind, target size and
 * seed. A writer appends everything to one string and takes its choices from one random stream, so
 * an added, dropped or reordered draw changes the rest of the page. The generated kinds write
 * whole blocks and test the size between them, which lets a page run past its target. The kind
 * made of the machine's own texts draws nothing at random and depends on the files found there.
 * Callers can look up a standard recipe by name and pass it on to be written.
 */
#include "pages/PageGen.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace PageGen {

namespace {

// SplitMix64: the same sequence everywhere (the standard distributions are not portable).
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : State(seed) {}
  uint64_t Next() {
    // The state only steps by an odd constant modulo 2^64, so it visits every value before
    // repeating and any seed works, zero included. The shifts and multiplications scramble a copy.
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n); n > 0.
  uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }
  // Uniform in [lo, hi].
  int Between(int lo, int hi) { return lo + int(Below(uint32_t(hi - lo + 1))); }
  // True about once in n calls, and always for n = 1; n must not be 0, as Below divides by it.
  bool OneIn(uint32_t n) { return Below(n) == 0; }

 private:
  uint64_t State;
};

// A fixed vocabulary of made-up words of 1 to 4 syllables, built once from its own seed.
const std::vector<std::string>& Vocabulary() {
  static const std::vector<std::string> words = [] {
    static constexpr std::array<const char*, 24> syllables = {
        "an", "ver",  "lum", "qui", "re",  "fo",  "li",    "o",  "scri", "be", "co", "dex",
        "ga", "ther", "in",  "ka",  "mar", "gin", "glyph", "ru", "led",  "te", "xa", "tion"};
    TRandom r(0x5EED);
    std::vector<std::string> out;
    out.reserve(1500);
    // Words can repeat: the first 60 have one syllable out of 24, so fewer than 1500 are distinct.
    for (int i = 0; i < 1500; ++i) {
      std::string w;
      // Short words are the common ones: the list is drawn from its front more often.
      const int n = i < 60 ? 1 : i < 400 ? r.Between(1, 2) : r.Between(2, 4);
      for (int s = 0; s < n; ++s) w += syllables[r.Below(syllables.size())];
      out.push_back(std::move(w));
    }
    return out;
  }();
  return words;
}

// Good for one page: Build moves the text out. The recipe is held by reference and has to outlive
// the writer.
class TWriter {
 public:
  TWriter(const TPageRecipe& recipe) : Recipe(recipe), R(recipe.Seed * 0x9E3779B97F4A7C15ull + 17) {
    // The extra 4096 bytes leave room for a last block that runs past the target; a longer one
    // just makes the string grow.
    Page.reserve(recipe.Bytes + 4096);
  }

  std::string Build() {
    switch (Recipe.Kind) {
      case TPageKind::Mix:
      case TPageKind::FlatMix:
        BuildMix(Recipe.Kind == TPageKind::Mix);
        break;
      case TPageKind::Nested:
        BuildNested();
        break;
      case TPageKind::Table:
        BuildTable();
        break;
      case TPageKind::Paragraph:
        BuildParagraph();
        break;
      case TPageKind::MachineProse:
        BuildMachineProse();
        break;
    }
    return std::move(Page);
  }

 private:
  // Skewed toward the front of the vocabulary, as real text repeats its common words; or, for a
  // page of unique words, the next number spelled in syllables (at least two, so that words are
  // of the usual length), never the same text twice.
  const std::string& PickWord() {
    if (Recipe.UniqueWords) {
      static constexpr std::array<const char*, 16> syllables = {"an", "ver",  "lum",  "qui", "re", "fo",
                                                                "li", "o",    "scri", "be",  "co", "dex",
                                                                "ga", "ther", "ka",   "mar"};
      Unique.clear();
      uint64_t n = NextUnique++;
      // Spells n in base 16, lowest digit first: 0 gives "anan", 18 (digits 2, 1) "lumver", 256
      // (digits 0, 0, 1) "ananver". The texts stay distinct because no syllable in the list is the
      // beginning of another; a new syllable has to keep to that. The returned reference holds
      // only until the next call, which overwrites the buffer.
      for (int s = 0; s < 2 || n; ++s, n /= syllables.size()) Unique += syllables[n % syllables.size()];
      return Unique;
    }
    const auto& v = Vocabulary();
    const uint32_t n = uint32_t(v.size());
    const uint64_t a = R.Below(n), b = R.Below(n);
    // The product of two even draws leans toward 0: with 1500 words, 750 and 750 give index 375,
    // which is also about the average. The largest, 1499 * 1499 / 1500 = 1498, is still in range.
    return v[size_t(a * b / n)];
  }

  void Word() {
    const std::string& w = PickWord();
    if (R.OneIn(9)) {
      // Relies on words being non-empty and starting with a lowercase ASCII letter. The append
      // below takes the word from position 1 to its end, so "lumver" becomes "Lumver".
      Page += char(w[0] - 'a' + 'A');
      Page.append(w, 1);
    } else {
      Page += w;
    }
    if (R.OneIn(11)) Page += R.OneIn(2) ? ',' : '.';
  }

  void Words(int n) {
    for (int i = 0; i < n; ++i) {
      if (i) Page += ' ';
      Word();
    }
  }

  void EndLine() { Page += "\r\n"; }

  // Running text: words with bold runs, font changes and now and then a line break (unless the
  // text sits where breaks do not belong); a new source line every dozen words or so.
  enum class TBreaks : bool { None, Some };
  void Prose(int words, TBreaks breaks) {
    int onLine = 0;
    // Counts words, not pieces: a run adds its whole length, so the text can end up to 5 words
    // over. The line length is tested only between pieces; a run of 6 begun after 11 words makes a
    // line of 17.
    for (int i = 0; i < words;) {
      if (onLine >= 12) {
        EndLine();
        onLine = 0;
      } else if (i) {
        Page += ' ';
      }
      // Of 100 pieces about 4 are bold runs, 3 font changes and 93 single words.
      const uint32_t pick = R.Below(100);
      int n = 1;
      if (pick < 4) {
        n = R.Between(1, 5);
        Page += "<B>";
        Words(n);
        Page += "</B>";
      } else if (pick < 7) {
        n = R.Between(1, 6);
        switch (R.Below(4)) {
          case 0:
            Page += "<FONT SIZE=" + std::to_string(R.Between(1, 6)) + ">";
            break;
          case 1:
            Page += "<FONT COLOR=#" + Hex(uint32_t(R.Below(0x1000000))) + ">";
            break;
          case 2:
            Page += R.OneIn(2) ? "<FONT FACE=\"Courier New\">" : "<FONT FACE=\"Times New Roman\">";
            break;
          default:
            Page += "<FONT SIZE=+1 COLOR=#800000>";
            break;
        }
        Words(n);
        Page += "</FONT>";
      } else {
        Word();
      }
      i += n;
      onLine += n;
      if (breaks == TBreaks::Some && R.OneIn(70)) Page += "<BR>";
    }
    EndLine();
  }

  // Six digits, filled from the right and padded with zeros: 0x1A2B gives "001A2B". Bits above the
  // 24th are dropped.
  static std::string Hex(uint32_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s(6, '0');
    for (int i = 5; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
  }

  void Heading() {
    const int level = R.Between(1, 5);
    Page += "<H" + std::to_string(level) + ">";
    Words(R.Between(2, 6));
    Page += "</H" + std::to_string(level) + ">";
    EndLine();
  }

  void Paragraph() {
    Page += "<P>";
    Prose(R.Between(30, 160), TBreaks::Some);
    Page += "</P>";
    EndLine();
  }

  void CellText() {
    const int n = R.Between(1, 12);
    if (R.OneIn(6)) {
      Page += "<B>";
      Words(n);
      Page += "</B>";
    } else {
      Words(n);
    }
  }

  // A bordered table of a few rows and columns; with spans, some cells take two columns or two
  // rows (the grid stays whole); `nest` levels of tables go inside one of its cells.
  void Table(bool spans, int nest) {
    const int rows = R.Between(2, 6), cols = R.Between(2, 5);
    // Grid slots already covered by a cell or its span. A covered slot gets no TD of its own,
    // which keeps each row at `cols` columns.
    std::vector<std::vector<bool>> taken(size_t(rows), std::vector<bool>(size_t(cols), false));
    const int nestRow = R.Below(uint32_t(rows)), nestCol = R.Below(uint32_t(cols));
    bool nested = false;
    Page += "<TABLE BORDER=1 CELLPADDING=2>";
    EndLine();
    for (int r = 0; r < rows; ++r) {
      Page += "<TR>";
      for (int c = 0; c < cols; ++c) {
        if (taken[size_t(r)][size_t(c)]) continue;
        taken[size_t(r)][size_t(c)] = true;
        Page += "<TD";
        // The slot to the right may already belong to a ROWSPAN from the row above, so it has to
        // be free.
        if (spans && c + 1 < cols && !taken[size_t(r)][size_t(c + 1)] && R.OneIn(5)) {
          Page += " COLSPAN=2";
          taken[size_t(r)][size_t(c + 1)] = true;
        } else if (spans && r + 1 < rows && R.OneIn(6)) {
          Page += " ROWSPAN=2";
          // Needs no test for being free: rows are filled from the top, and only the cell directly
          // above can reach this slot.
          taken[size_t(r + 1)][size_t(c)] = true;
        }
        Page += '>';
        CellText();
        // At or past the chosen slot rather than exactly on it, since a span may have covered that
        // one. The flag is set first and limits the table to one inner table.
        if (nest > 0 && !nested && r >= nestRow && c >= nestCol) {
          nested = true;
          EndLine();
          Table(R.OneIn(2), nest - 1);
        }
        Page += "</TD>";
      }
      Page += "</TR>";
      EndLine();
    }
    Page += "</TABLE>";
    EndLine();
  }

  void BuildMix(bool nesting) {
    size_t tableBytes = 0;
    int tables = 0;
    while (Page.size() < Recipe.Bytes) {
      // Tables take 30 % of the bytes: one is written whenever they fall below that share.
      if (double(tableBytes) < 0.3 * double(Page.size())) {
        // The share is taken from the growth of the page, so inner tables count too. At 1000 bytes
        // with 250 in tables, 250 < 300 calls for a table; if that adds 400, the 650 suffice until
        // the page passes 2166 bytes.
        const size_t before = Page.size();
        const int nest = nesting && R.OneIn(4) ? R.Between(1, 2) : 0;
        Table(tables++ % 2 == 1, nest);
        tableBytes += Page.size() - before;
        continue;
      }
      const uint32_t pick = R.Below(100);
      if (pick < 12)
        Heading();
      else if (pick < 17)
        Page += "<HR>\r\n";
      else
        Paragraph();
    }
  }

  // A table nesting `depth` levels: text cells around the cell that holds the next level.
  void NestedTable(int depth) {
    Page += "<TABLE BORDER=1 CELLPADDING=2>";
    EndLine();
    Page += "<TR><TD>";
    CellText();
    Page += "</TD><TD>";
    CellText();
    Page += "</TD></TR>";
    EndLine();
    Page += "<TR><TD COLSPAN=2>";
    // The inner table is written in the middle of this one, whose last row follows once the
    // recursion returns. Depth 1 is the innermost and holds prose instead.
    if (depth > 1) {
      CellText();
      EndLine();
      NestedTable(depth - 1);
    } else {
      Prose(R.Between(10, 30), TBreaks::None);
    }
    Page += "</TD></TR>";
    EndLine();
    Page += "<TR><TD>";
    CellText();
    Page += "</TD><TD>";
    CellText();
    Page += "</TD></TR></TABLE>";
    EndLine();
  }

  void BuildNested() {
    while (Page.size() < Recipe.Bytes) {
      Heading();
      NestedTable(std::max(1, Recipe.Depth));
    }
  }

  void BuildTable() {
    constexpr int cols = 5;
    Page += "<TABLE BORDER=1 CELLPADDING=2>";
    EndLine();
    while (Page.size() < Recipe.Bytes) {
      Page += "<TR>";
      // The wide cell starts in column 0 to 3, so its second column still fits; -1 matches no
      // column. The extra ++c below skips the covered column: with span 3 the row has four cells.
      const int span = R.OneIn(10) ? R.Below(cols - 1) : -1;
      for (int c = 0; c < cols; ++c) {
        if (c == span) {
          Page += "<TD COLSPAN=2>";
          ++c;
        } else {
          Page += "<TD>";
        }
        Words(R.Between(1, 8));
        Page += "</TD>";
      }
      Page += "</TR>";
      EndLine();
    }
    Page += "</TABLE>";
    EndLine();
  }

  void BuildParagraph() {
    Page += "<P>";
    while (Page.size() < Recipe.Bytes) Prose(1200, TBreaks::None);
    Page += "</P>";
    EndLine();
  }

  static std::vector<std::filesystem::path> MachineTexts() {
    std::vector<std::filesystem::path> files;
    // With an error code, a directory that cannot be opened yields no entries instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", error))
      if (entry.is_regular_file(error)) files.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc", error)) {
      const auto copyright = entry.path() / "copyright";
      if (std::filesystem::is_regular_file(copyright, error)) files.push_back(copyright);
    }
    // Directory order is unspecified; sorting gives the same page for the same files.
    std::sort(files.begin(), files.end());
    return files;
  }

  // Each block of lines between blank lines becomes a paragraph; the texts are read again from
  // the first should they end before the page's size.
  void BuildMachineProse() {
    Page += "\xEF\xBB\xBF";
    const auto files = MachineTexts();
    // Tells whether a pass over the files added any text. Without it, a machine with no such
    // files, or only blank ones, would keep the outer loop running forever.
    bool any = true;
    while (Page.size() < Recipe.Bytes && any) {
      any = false;
      for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        bool open = false;
        while (std::getline(in, line) && Page.size() < Recipe.Bytes) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (line.find_first_not_of(" \t") == std::string::npos) {
            if (open) Page += "</P>\r\n";
            open = false;
            continue;
          }
          if (!open) Page += "<P>";
          open = any = true;
          // Escaped so that the text is not read as markup: "a < b" becomes "a &lt; b".
          for (char c : line) {
            if (c == '&')
              Page += "&amp;";
            else if (c == '<')
              Page += "&lt;";
            else if (c == '>')
              Page += "&gt;";
            else
              Page += c;
          }
          Page += "\r\n";
        }
        // Closes a paragraph cut short by the end of the file or by the page reaching its size.
        if (open) Page += "</P>\r\n";
        if (Page.size() >= Recipe.Bytes) break;
      }
    }
  }

  const TPageRecipe& Recipe;
  TRandom R;
  std::string Page;
  std::string Unique;
  uint64_t NextUnique = 0;
};

}  // namespace

std::string MakePage(const TPageRecipe& recipe) {
  return TWriter(recipe).Build();
}

const std::vector<TPageRecipe>& StandardPages() {
  static const std::vector<TPageRecipe> pages = [] {
    constexpr size_t KB = 1024, MB = 1024 * KB;
    std::vector<TPageRecipe> v;
    const std::pair<const char*, size_t> sizes[] = {
        {"10k", 10 * KB}, {"100k", 100 * KB}, {"1m", MB}, {"4m", 4 * MB}};
    // The sizes share a seed, and the size only decides when writing stops, so each smaller page
    // is the exact beginning of the larger ones.
    for (const auto& [suffix, bytes] : sizes)
      v.push_back({std::string("mix-") + suffix, TPageKind::Mix, bytes, 0, 1});
    for (const auto& [suffix, bytes] : sizes)
      v.push_back({std::string("flat-") + suffix, TPageKind::FlatMix, bytes, 0, 2});
    for (int depth : {2, 4, 6, 8})
      v.push_back({"nest" + std::to_string(depth) + "-100k", TPageKind::Nested, 100 * KB, depth, 3});
    v.push_back({"table-1m", TPageKind::Table, MB, 0, 4});
    v.push_back({"para-1m", TPageKind::Paragraph, MB, 0, 5});
    v.push_back({"unique-1m", TPageKind::FlatMix, MB, 0, 6, true});
    v.push_back({"unique-4m", TPageKind::FlatMix, 4 * MB, 0, 6, true});
    v.push_back({"prose-1m", TPageKind::MachineProse, MB, 0, 7});
    v.push_back({"prose-4m", TPageKind::MachineProse, 4 * MB, 0, 7});
    return v;
  }();
  return pages;
}

// Matches the whole name, case included, and returns null for an unknown one. The pointer stays
// valid until the program exits, as the list is static and const.
const TPageRecipe* FindPage(const std::string& name) {
  for (const TPageRecipe& recipe : StandardPages())
    if (recipe.Name == name) return &recipe;
  return nullptr;
}

}  // namespace PageGen
