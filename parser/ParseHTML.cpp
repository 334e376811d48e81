// The scanner that turns lines of mark-up into items. Four states: Text, Tag, Comment and
// Script, one function each; every function consumes a run of the current line and returns
// where scanning goes on. Markers ("<!--", "-->", "<SCRIPT>", "</SCRIPT>") are only seen
// within one line. Each state searches for its marker and appends whole runs, so the scanner is
// a single pass over the input.
#include "parser/Parser.h"
#include "parser/StringsInternal.h"
#include "platform/Classes.h"

namespace Parser {

namespace {

constexpr std::string_view CommentOpen = "<!--";
constexpr std::string_view CommentClose = "-->";
constexpr std::string_view ScriptOpen = "<SCRIPT>";
constexpr std::string_view ScriptClose = "</SCRIPT>";

bool StartsWithUpper(std::string_view line, size_t pos, std::string_view upper) {
  return line.size() - pos >= upper.size() && Internal::EqualsUpper(line.substr(pos, upper.size()), upper);
}

// First position at or after `pos` where `upper` starts, letter case ignored.
size_t FindUpper(std::string_view line, size_t pos, std::string_view upper) {
  const char first = upper.front();  // not a letter: no case to fold
  while (true) {
    pos = line.find(first, pos);
    if (pos == std::string_view::npos || StartsWithUpper(line, pos, upper)) return pos;
    ++pos;
  }
}

class TScanner {
 public:
  // `wanted`: the item whose place in the lines is sought (LocateItem); null while parsing.
  TScanner(TParsedHTML& document, TTextKeeping keeping = tkCopy, TItemSource* wanted = nullptr,
           int32_t wantedIndex = -1)
      : Document(document), Keeping(keeping), Wanted(wanted), WantedIndex(wantedIndex) {}

  // Each item goes to the receiver once read; the document then holds only the items since
  // it was last cleared.
  TItemReceiver* Receiver = nullptr;

  void ScanLine(std::string_view line) {
    ++LineNo;
    StartLine();
    size_t pos = 0;
    while (pos < line.size()) {
      switch (State) {
        case TState::Text:
          pos = ScanText(line, pos);
          break;
        case TState::Tag:
          pos = ScanTag(line, pos);
          break;
        case TState::Comment:
          pos = ScanComment(line, pos);
          break;
        case TState::Script:
          pos = ScanScript(line, pos);
          break;
      }
    }
  }

  void Finish() {
    // An unended tag is still a tag; the body of an unended comment or script becomes text.
    if (State == TState::Tag)
      AddTag();
    else
      AddText();
    Pending.clear();
  }

 private:
  enum class TState { Text, Tag, Comment, Script };

  // Text never runs on across a line end; inside a tag or comment the line end is a space,
  // inside a script a CR LF.
  void StartLine() {
    if (State == TState::Text && !Pending.empty()) {
      AddText();
      Pending.clear();
    } else if (State == TState::Script) {
      Pending += "\r\n";
    } else {
      Pending += ' ';
    }
  }

  size_t ScanText(std::string_view line, size_t pos) {
    if (Pending.empty()) MarkStart(pos);
    const size_t open = line.find('<', pos);
    if (open == std::string_view::npos) {
      TextSlice = line.substr(pos);
      Pending.append(TextSlice);
      return line.size();
    }
    TextSlice = line.substr(pos, open - pos);
    Pending.append(TextSlice);
    AddText();
    Pending.clear();
    MarkStart(open);
    if (line.substr(open, CommentOpen.size()) == CommentOpen) {
      State = TState::Comment;
      return open + CommentOpen.size();
    }
    if (StartsWithUpper(line, open, ScriptOpen)) {
      State = TState::Script;
      return open + ScriptOpen.size();
    }
    State = TState::Tag;
    return open + 1;
  }

  // Quotes mean nothing here: the first ">" ends the tag.
  size_t ScanTag(std::string_view line, size_t pos) {
    const size_t close = line.find('>', pos);
    if (close == std::string_view::npos) {
      Pending.append(line.substr(pos));
      return line.size();
    }
    Pending.append(line.substr(pos, close - pos));
    AddTag();
    Pending.clear();
    State = TState::Text;
    return close + 1;
  }

  size_t ScanComment(std::string_view line, size_t pos) {
    const size_t close = line.find(CommentClose, pos);
    if (close == std::string_view::npos) {
      Pending.append(line.substr(pos));
      return line.size();
    }
    Pending.clear();
    State = TState::Text;
    return close + CommentClose.size();
  }

  size_t ScanScript(std::string_view line, size_t pos) {
    const size_t close = FindUpper(line, pos, ScriptClose);
    if (close == std::string_view::npos) {
      Pending.append(line.substr(pos));
      return line.size();
    }
    Pending.append(line.substr(pos, close - pos));
    Added(
        Document.GetCount(), [&] { Document.AddScript(Pending); }, "<SCRIPT>");
    Pending.clear();
    State = TState::Text;
    return close + ScriptClose.size();
  }

  void MarkStart(size_t pos) {
    if (!Wanted) return;
    StartLineNo = LineNo;
    StartColumn = ColumnOffset + int32_t(pos) + 1;
  }
  // A text read in the Text state is the last slice of the page it took in, but for the space
  // that stands for a line end: trimmed, the two are equal, and the document may refer to the
  // page's bytes instead of the copy.
  void AddText() {
    if (Keeping == tkRefer && State == TState::Text) {
      const std::string_view text = Trim(TextSlice);
      if (text == Trim(Pending)) {
        Added(
            Document.GetCount(), [&] { Document.AddTextView(text); }, "");
        return;
      }
    }
    Added(
        Document.GetCount(), [&] { Document.AddText(Pending); }, "");
  }
  void AddTag() {
    Added(
        Document.GetCount(), [&] { Document.AddTag(Pending); }, "<");
  }
  // Runs `add`; when it made the item sought, keeps where that item started and its text.
  template <class F>
  void Added(int32_t before, F&& add, std::string_view opening) {
    add();
    if (Receiver && Document.GetCount() > before) {
      Receiver->Take(Document.GetItem(before));
      // A block of items at a time: clearing costs a new store.
      if (Document.GetCount() >= ItemsKept) Document.Clear();
      return;
    }
    if (!Wanted || before != WantedIndex || Document.GetCount() == before) return;
    Wanted->Line = StartLineNo;
    Wanted->Column = StartColumn;
    // Built in a fresh string: GCC 12 at -O3 warns falsely about an assign into the old one.
    const std::string_view body = Trim(Pending);
    std::string text;
    text.reserve(opening.size() + body.size() + 1);
    text.append(opening).append(body);
    if (opening == "<") text += '>';
    Wanted->Text = std::move(text);
  }

  static constexpr int32_t ItemsKept = 1024;

  TParsedHTML& Document;
  TTextKeeping Keeping;
  TState State = TState::Text;
  std::string Pending;
  std::string_view TextSlice;  // in the page: the run of the line the Text state took in last

 public:
  int32_t ColumnOffset = 0;  // bytes of the line before what ScanLine is given

 private:
  TItemSource* Wanted;
  int32_t WantedIndex;
  int32_t LineNo = 0;
  int32_t StartLineNo = 0;
  int32_t StartColumn = 0;
};

}  // namespace

namespace {

// The page's lines one by one, from a list of lines or cut from one text as the view cuts it.
template <class F>
void EachLine(const std::vector<std::string>& lines, F&& line) {
  for (const std::string& each : lines) line(std::string_view(each));
}
template <class F>
void EachLine(std::string_view text, F&& line) {
  Platform::ForEachLine(text, line);
}

// The first line starts with the byte order mark exactly when the page does: the mark holds no
// line end.
bool StartsMarked(const std::vector<std::string>& lines) {
  return !lines.empty() && lines.front().starts_with(Platform::Utf8ByteOrderMark);
}
bool StartsMarked(std::string_view text) {
  return text.starts_with(Platform::Utf8ByteOrderMark);
}

template <class TPage>
void Scan(TParsedHTML& document, const TPage& page, Platform::TTextEncoding encoding, TTextKeeping keeping,
          TItemReceiver* receiver) {
  TScanner scanner(document, keeping);
  scanner.Receiver = receiver;
  size_t skip = StartsMarked(page) ? Platform::Utf8ByteOrderMark.size() : 0;
  document.SetEncoding(skip ? Platform::teUtf8 : encoding);
  size_t read = 0, told = 0;
  EachLine(page, [&](std::string_view line) {
    scanner.ScanLine(line.substr(skip));
    skip = 0;
    read += line.size();
    if (receiver && read - told >= 4096) {
      receiver->Scanned(read);
      told = read;
    }
  });
  scanner.Finish();
}

template <class TPage>
std::unique_ptr<TParsedHTML> Parse(const TPage& page, Platform::TTextEncoding encoding,
                                   TTextKeeping keeping) {
  auto document = std::make_unique<TParsedHTML>();
  Scan(*document, page, encoding, keeping, nullptr);
  // The build reads the items only.
  document->DropSharing();
  return document;
}

template <class TPage>
bool Locate(const TPage& page, int32_t index, TItemSource& source) {
  source = TItemSource{};
  if (index < 0) return false;
  TParsedHTML document;
  TScanner scanner(document, tkCopy, &source, index);
  // The byte order mark is no item, as in ParseHTML; columns still count it.
  size_t skip = StartsMarked(page) ? Platform::Utf8ByteOrderMark.size() : 0;
  EachLine(page, [&](std::string_view line) {
    scanner.ColumnOffset = int32_t(skip);
    scanner.ScanLine(line.substr(skip));
    skip = 0;
  });
  scanner.Finish();
  return source.Line > 0;
}

}  // namespace

std::unique_ptr<TParsedHTML> ParseHTML(const std::vector<std::string>& lines,
                                       Platform::TTextEncoding encoding, TTextKeeping keeping) {
  return Parse(lines, encoding, keeping);
}

std::unique_ptr<TParsedHTML> ParseHTMLText(std::string_view text, Platform::TTextEncoding encoding,
                                           TTextKeeping keeping) {
  return Parse(text, encoding, keeping);
}

Platform::TTextEncoding PageEncoding(const std::vector<std::string>& lines,
                                     Platform::TTextEncoding encoding) {
  return StartsMarked(lines) ? Platform::teUtf8 : encoding;
}

Platform::TTextEncoding PageEncoding(std::string_view text, Platform::TTextEncoding encoding) {
  return StartsMarked(text) ? Platform::teUtf8 : encoding;
}

void ParseHTMLItems(const std::vector<std::string>& lines, Platform::TTextEncoding encoding,
                    TTextKeeping keeping, TItemReceiver& receiver) {
  TParsedHTML document;
  Scan(document, lines, encoding, keeping, &receiver);
}

void ParseHTMLTextItems(std::string_view text, Platform::TTextEncoding encoding, TTextKeeping keeping,
                        TItemReceiver& receiver) {
  TParsedHTML document;
  Scan(document, text, encoding, keeping, &receiver);
}

bool LocateItem(const std::vector<std::string>& lines, int32_t index, TItemSource& source) {
  return Locate(lines, index, source);
}

bool LocateItemInText(std::string_view text, int32_t index, TItemSource& source) {
  return Locate(text, index, source);
}

}  // namespace Parser
