// A group's text as word labels, cut as the page's encoding says: a Windows-1252 page at its
// spaces, a UTF-8 page at every line-break opportunity (UAX #14).
#include <algorithm>
#include <string>
#include <vector>

#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/TextExtent.h"
#include "parser/Parser.h"
#include "platform/Unicode.h"

namespace Quire {

namespace {

// The characters the entities stand for, as the line breaker should see them. "&nbsp;" decodes
// to a plain space in the word, as on a Windows-1252 page, but is read as the no-break space it
// means, so no break falls there.
struct TBreakEntity {
  std::string_view Name;
  std::string_view Seen;
};
constexpr TBreakEntity BreakEntities[] = {
    {"&gt;", ">"},  {"&lt;", "<"},           {"&nbsp;", "\xC2\xA0"}, {"&quot;", "\""},
    {"&amp;", "&"}, {"&#8226;", "\xC2\xB7"}, {"&#183;", "\xC2\xB7"}, {"&#149;", "\xE2\x80\xA2"},
};

// What cutting a text needs, kept per thread and reused for every text: one break iterator, not
// one per text or word, and buffers that stop growing.
struct TCutter {
  Platform::TTextBoundaries Lines{Platform::TTextUnit::Line};
  std::string Seen;              // the text with its entities read as characters
  std::vector<uint32_t> Source;  // for every byte of Seen (and its end), the offset in the text

  // Calls `each(entity or null, offset)` for every entity of the text and the runs between
  // them; a run is reported by its end (null, offset of the next '&' or the text's end).
  template <class F>
  static void ForEntities(std::string_view text, F&& each) {
    for (size_t i = 0; i < text.size();) {
      const size_t amp = std::min(text.find('&', i), text.size());
      if (amp > i) each(nullptr, i, amp);
      if (amp == text.size()) break;
      const TBreakEntity* hit = nullptr;
      for (const TBreakEntity& e : BreakEntities)
        if (text.substr(amp, e.Name.size()) == e.Name) {
          hit = &e;
          break;
        }
      if (hit) {
        each(hit, amp, amp + hit->Name.size());
        i = amp + hit->Name.size();
      } else {
        each(nullptr, amp, amp + 1);
        i = amp + 1;
      }
    }
  }

  // LineBreaksOnlyAfterSpaces of the text with its entities read, without reading it into Seen.
  static bool OnlyAfterSpaces(std::string_view text, Platform::TProseScan& scan) {
    bool only = true;
    ForEntities(text, [&](const TBreakEntity* e, size_t from, size_t to) {
      if (only) only = scan.Feed(e ? e->Seen : text.substr(from, to - from));
    });
    return only;
  }
  void ReadEntities(std::string_view text) {
    Seen.clear();
    ForEntities(text, [&](const TBreakEntity* e, size_t from, size_t to) {
      Seen.append(e ? e->Seen : text.substr(from, to - from));
    });
  }
  void ReadSources(std::string_view text) {
    Source.clear();
    ForEntities(text, [&](const TBreakEntity* e, size_t from, size_t to) {
      if (e) {
        Source.insert(Source.end(), e->Seen.size(), uint32_t(from));
        return;
      }
      for (size_t i = from; i < to; ++i) Source.push_back(uint32_t(i));
    });
    Source.push_back(uint32_t(text.size()));
  }
};

TCutter& Cutter() {
  thread_local TCutter cutter;
  return cutter;
}

THTMLLabel* AddWord(THTMLGroup& group, std::string_view word, Platform::TFont* font,
                    Platform::TTextEncoding encoding, int32_t spaceAfter) {
  THTMLLabel* label = CreateElement<THTMLLabel>(group);
  if (word.find('&') == std::string_view::npos)
    label->SetWord(word, font);
  else
    label->SetWord(Parser::HTMLToPlain(word, encoding), font);
  label->SpaceAfter = spaceAfter;
  return label;
}

// Words cut at spaces, made in batches: a batch's look-ups in the word table are hashed and their
// slots and records fetched before its first label is made, so that their cache misses overlap.
class TWordBatch {
 public:
  TWordBatch(THTMLGroup& group, Platform::TFont* font, Platform::TTextEncoding encoding, int32_t space)
      : Group(group), Table(TElementArena::Of(&group).Words), Font(font), Encoding(encoding), Space(space) {}
  void Add(std::string_view word) {
    if (Count == Size) Flush();
    Words[Count++] = word;
  }
  void Flush() {
    for (size_t i = 0; i < Count; ++i) {
      // A word with an entity is looked up as its decoded text, later.
      Plain[i] = Words[i].find('&') == std::string_view::npos;
      if (!Plain[i]) continue;
      Hashes[i] = TWordTable::Hash(Words[i], Font);
      Table.Prefetch(Hashes[i]);
    }
    for (size_t i = 0; i < Count; ++i)
      if (Plain[i]) Table.PrefetchRecord(Hashes[i]);
    for (size_t i = 0; i < Count; ++i) {
      if (Plain[i]) {
        THTMLLabel* label = CreateElement<THTMLLabel>(Group);
        label->SetWord(Words[i], Font, Hashes[i]);
        label->SpaceAfter = Space;
      } else {
        AddWord(Group, Words[i], Font, Encoding, Space);
      }
    }
    Count = 0;
  }

 private:
  static constexpr size_t Size = 16;
  THTMLGroup& Group;
  const TWordTable& Table;
  Platform::TFont* const Font;
  const Platform::TTextEncoding Encoding;
  const int32_t Space;
  size_t Count = 0;
  std::string_view Words[Size];
  uint64_t Hashes[Size];
  bool Plain[Size];
};

// The words between runs of spaces, each with a space of its font after it, as Parser::TTokenizer
// cuts at " " (without its copy of the text); a text of spaces only is one empty word.
void AddWordsAtSpaces(THTMLGroup& group, std::string_view text, Platform::TFont* font,
                      Platform::TTextEncoding encoding, int32_t space) {
  TWordBatch batch(group, font, encoding, space);
  bool any = false;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) {
      batch.Add(text.substr(at, end - at));
      any = true;
    }
    at = end + 1;
  }
  if (!any && !text.empty()) batch.Add({});
  batch.Flush();
}

// The piece before a space keeps one space of its font after it, and so does the text's last
// piece (a line of the mark-up, or the text before a tag, ends like a space, as on a
// Windows-1252 page); a piece that ends at an opportunity without a space has none.
bool AddUtf8Text(THTMLGroup& group, std::string_view text, Platform::TFont* font) {
  const int32_t space = SpaceWidth(TElementArena::HostOf(&group), *font);
  TCutter& cutter = Cutter();
  const bool entities = text.find('&') != std::string_view::npos;
  Platform::TProseScan scan;
  if (entities ? TCutter::OnlyAfterSpaces(text, scan) : scan.Feed(text)) {
    // Every piece is a word and the spaces after it (entities hold none), or the text's last.
    AddWordsAtSpaces(group, text, font, Platform::teUtf8, space);
    return scan.MayHoldRightToLeft();
  }
  std::string_view seen = text;
  if (entities) {
    cutter.ReadEntities(text);
    seen = cutter.Seen;
    cutter.ReadSources(text);
  }
  auto source = [&](size_t at) { return entities ? size_t(cutter.Source[at]) : at; };
  cutter.Lines.SetText(seen);
  bool any = false;
  size_t from = 0;
  for (size_t at = cutter.Lines.Next(); at != Platform::TTextBoundaries::Done; at = cutter.Lines.Next()) {
    size_t begin = source(from), end = source(at);
    from = at;
    const size_t pieceEnd = end;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    if (begin == end) continue;
    const bool spaced = end < pieceEnd || at == seen.size();
    AddWord(group, text.substr(begin, end - begin), font, Platform::teUtf8, spaced ? space : 0)->JoinsNext =
        !spaced;
    any = true;
  }
  // A text of spaces only is one empty word, as the cut at spaces makes it.
  if (!any && !text.empty()) AddWord(group, {}, font, Platform::teUtf8, space);
  return true;
}

}  // namespace

bool THTMLGroup::AddPlainText(std::string_view text, Platform::TFont* font) {
  if (font && font->GetEncoding() == Platform::teUtf8) return AddUtf8Text(*this, text, font);
  const int32_t space = font ? SpaceWidth(TElementArena::HostOf(this), *font) : 0;
  const Platform::TTextEncoding encoding = font ? font->GetEncoding() : Platform::teWindows1252;
  AddWordsAtSpaces(*this, text, font, encoding, space);
  return true;  // not looked at
}

}  // namespace Quire
