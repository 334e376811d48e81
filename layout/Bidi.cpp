#include "layout/Bidi.h"

#include <algorithm>
#include <string>

#include "layout/Label.h"
#include "layout/Rule.h"
#include "platform/Arithmetic.h"
#include "platform/Encoding.h"
#include "platform/Unicode.h"

namespace Quire {

namespace {

constexpr char16_t ObjectReplacement = 0xFFFC;  // a control or block in the paragraph's text

class TParagraphs {
 public:
  void Group(THTMLGroup& group) {
    const auto& children = group.GetElements();
    size_t first = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      THTMLElement& child = *children[i];
      if (THTMLGroup* inner = ElementAs<THTMLGroup>(child)) {
        Paragraph(children, first, i);
        Group(*inner);
        first = i + 1;
      } else if (ElementAs<THTMLHRLine>(child)) {
        Paragraph(children, first, i);  // a rule stands in no paragraph, as a block does not
        first = i + 1;
      } else if (child.LineBreak >= 0) {
        Paragraph(children, first, i + 1);
        first = i + 1;
      }
    }
    Paragraph(children, first, children.size());
  }

 private:
  struct TSpan {
    uint32_t Start, Length, Gap;  // Gap: the unit of the space after it, NoGap when none
  };
  static constexpr uint32_t NoGap = UINT32_MAX;

  void Paragraph(const TElementList& children, size_t first, size_t last) {
    if (first >= last) return;
    // Most paragraphs hold no right-to-left character: they are left as they are, and the words
    // the page knows to be Latin-1 are not read for it.
    const auto rightToLeft = [](const THTMLElement& e) {
      const THTMLLabel* label = ElementAs<THTMLLabel>(e);
      return label && label->WordNumber() != 0 && !label->Record().Latin1 &&
             Platform::HasRightToLeft(label->Caption());
    };
    if (std::none_of(children.begin() + ptrdiff_t(first), children.begin() + ptrdiff_t(last),
                     [&](const TElementRef& e) { return rightToLeft(*e); }))
      return;
    Units.clear();
    Spans.clear();
    for (size_t i = first; i < last; ++i) {
      THTMLElement& e = *children[i];
      const uint32_t start = uint32_t(Units.size());
      if (const THTMLLabel* label = ElementAs<THTMLLabel>(e)) {
        const std::string_view caption = label->Caption();
        Units.resize(start + caption.size());
        Units.resize(start + Platform::DecodeToUtf16(caption, Platform::teUtf8, Units.data() + start));
      } else {
        Units.push_back(ObjectReplacement);
      }
      TSpan span{start, uint32_t(Units.size()) - start, NoGap};
      if (i + 1 < last && !e.JoinsNext) {
        span.Gap = uint32_t(Units.size());
        Units.push_back(u' ');
      }
      Spans.push_back(span);
    }
    const uint8_t paragraph = Bidi.Resolve(Units.data(), Units.size());
    for (size_t i = first; i < last; ++i) {
      THTMLElement& e = *children[i];
      const TSpan& span = Spans[i - first];
      // A word is placed as a whole at the highest level of its characters: an Arabic word
      // with a full stop after it moves as the Arabic word does.
      uint8_t level = span.Length ? 0 : paragraph;
      for (uint32_t u = span.Start; u < span.Start + span.Length; ++u) level = std::max(level, Bidi.Level(u));
      e.BidiLevel = level;
      e.GapLevel = span.Gap == NoGap ? level : Bidi.Level(span.Gap);
    }
  }

  Platform::TBidiResolver Bidi;
  std::u16string Units;
  std::vector<TSpan> Spans;
};

}  // namespace

void ResolveBidiLevels(THTMLGroup& root) {
  TParagraphs paragraphs;
  paragraphs.Group(root);
}

void PlaceInVisualOrder(const TElementList& children, size_t first, size_t last,
                        std::vector<TVisualItem>& scratch) {
  scratch.clear();
  THTMLElement* previous = nullptr;
  int64_t start = 0;
  uint8_t highest = 0, lowestOdd = UINT8_MAX;
  auto note = [&](uint8_t level) {
    highest = std::max(highest, level);
    if (level & 1) lowestOdd = std::min(lowestOdd, level);
  };
  for (size_t i = first; i < last; ++i) {
    THTMLElement& e = *children[i];
    if (!e.Visible) continue;
    if (previous) {
      scratch.push_back({nullptr, previous->SpaceAfter, previous->GapLevel});
      note(previous->GapLevel);
    } else {
      start = e.Left;
    }
    scratch.push_back({&e, e.Extent.x, e.BidiLevel});
    note(e.BidiLevel);
    previous = &e;
  }
  if (highest == 0) return;
  if (lowestOdd == UINT8_MAX) lowestOdd = 1;  // even levels only: down to 1 all the same
  // L2: from the highest level down to the lowest odd one, every run at that level or higher
  // is reversed.
  for (int level = highest; level >= lowestOdd; --level) {
    for (size_t i = 0; i < scratch.size();) {
      if (scratch[i].Level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < scratch.size() && scratch[j].Level >= level) ++j;
      std::reverse(scratch.begin() + ptrdiff_t(i), scratch.begin() + ptrdiff_t(j));
      i = j;
    }
  }
  int64_t x = start;
  for (const TVisualItem& item : scratch) {
    if (item.Element) item.Element->Left = Platform::ClampToInt32(x);
    x += item.Width;
  }
}

}  // namespace Quire
