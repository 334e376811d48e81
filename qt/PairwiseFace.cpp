#include "qt/PairwiseFace.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "qt/FontTables.h"

namespace QuireQt {
namespace {

constexpr size_t kGlyphIds = size_t(1) << 16;

// 'head': from the whole file's checksum to the end of the fixed part.
namespace headSum {
constexpr size_t ChecksumAdjustment = 8;
constexpr size_t End = 54;
}  // namespace headSum

// The common layout header of GSUB and GPOS.
namespace layout {
constexpr size_t MinorVersion = 2;
constexpr size_t ScriptList = 4;
constexpr size_t FeatureList = 6;
constexpr size_t LookupList = 8;
constexpr size_t FeatureVariations = 10;  // Offset32, from version 1.1
constexpr size_t RecordTag = 0;           // script and feature records: a tag, then an offset
constexpr size_t RecordOffset = 4;
constexpr size_t RecordSize = 6;
}  // namespace layout

// A script table, a language system, a feature and a lookup.
namespace script {
constexpr size_t DefaultLangSys = 0;
constexpr size_t LangSysCount = 2;
constexpr size_t LangSysRecords = 4;
}  // namespace script
namespace langsys {
constexpr size_t RequiredFeature = 2;
constexpr size_t FeatureCount = 4;
constexpr size_t Features = 6;
constexpr uint16_t NoRequiredFeature = 0xFFFF;
}  // namespace langsys
namespace feature {
constexpr size_t LookupCount = 2;
constexpr size_t Lookups = 4;
}  // namespace feature
namespace lookup {
constexpr size_t Type = 0;
constexpr size_t SubtableCount = 4;
constexpr size_t Subtables = 6;
}  // namespace lookup

// Subtables: every one has its format first and, but for the coverage-based contextual
// formats, the coverage of the glyph it starts at second.
namespace subtable {
constexpr size_t Format = 0;
constexpr size_t Coverage = 2;
// Extension: the real lookup type and where its subtable lies, from the extension's start.
constexpr size_t ExtensionType = 2;
constexpr size_t ExtensionOffset = 4;
// Context format 3: the input's glyph count, the lookup record count, then the input coverages.
constexpr size_t ContextCoverages = 6;
// Chained context format 3: the backtrack count and coverages, then the input's.
constexpr size_t ChainBacktrackCount = 2;
constexpr size_t ChainBacktrack = 4;
// Pair positioning: the value formats of the first and second glyph.
constexpr size_t PairValueFormat2 = 6;
}  // namespace subtable

namespace coverage {
constexpr size_t Count = 2;
constexpr size_t Items = 4;
constexpr size_t RangeSize = 6;  // start, end, start index
}  // namespace coverage

// 'GDEF': the glyph class definition, by offset.
namespace gdef {
constexpr size_t GlyphClassDef = 4;
constexpr uint16_t BaseClass = 1;
}  // namespace gdef
namespace classdef {
constexpr size_t Format1Start = 2;
constexpr size_t Format1Count = 4;
constexpr size_t Format1Classes = 6;
constexpr size_t Format2Count = 2;
constexpr size_t Format2Ranges = 4;
constexpr size_t RangeSize = 6;  // start, end, class
}  // namespace classdef

// 'kern' (the version 0 form): subtables with a version, a length and a coverage word.
namespace kern {
constexpr size_t TableCount = 2;
constexpr size_t Subtables = 4;
constexpr size_t SubtableLength = 2;
constexpr size_t SubtableCoverage = 4;
constexpr uint16_t Horizontal = 0x01;
constexpr uint16_t Minimum = 0x02;
constexpr uint16_t CrossStream = 0x04;
}  // namespace kern

constexpr uint16_t kGsubContext = 5, kGsubChain = 6, kGsubExtension = 7;
constexpr uint16_t kGposSingle = 1, kGposPair = 2, kGposContext = 7, kGposChain = 8, kGposExtension = 9;

uint32_t Tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}

// Features a shaper applies only when asked (or, as the fraction features, only around a
// fraction slash, which no table word holds). Every other feature counts as applied.
bool AskedForOnly(uint32_t tag) {
  static const std::set<uint32_t> tags = [] {
    std::set<uint32_t> s;
    for (const char* t :
         {"aalt", "afrc", "c2pc", "c2sc", "case", "cpct", "cpsp", "cswh", "dlig", "dnom", "expt", "falt",
          "frac", "fwid", "halt", "hist", "hkna", "hlig", "hngl", "hojo", "hwid", "ital", "jp04", "jp78",
          "jp83", "jp90", "lfbd", "lnum", "mgrk", "nalt", "nlck", "numr", "onum", "opbd", "ordn", "ornm",
          "palt", "pcap", "pkna", "pnum", "pwid", "qwid", "rtbd", "ruby", "salt", "sinf", "size", "smcp",
          "smpl", "ssty", "subs", "sups", "swsh", "titl", "tnum", "trad", "twid", "unic", "valt", "vert",
          "vhal", "vkna", "vkrn", "vpal", "vrt2", "vrtr", "zero"}) {
      s.insert(Tag(t));
    }
    return s;
  }();
  const char a = char(tag >> 24), b = char(tag >> 16);
  // Stylistic sets and character variants.
  if ((a == 's' && b == 's') || (a == 'c' && b == 'v')) return true;
  return tags.count(tag) != 0;
}

// The lookups the applied features of a set of language systems name.
class TLayoutTable {
 public:
  explicit TLayoutTable(const TFontTable& table) : T(table) {}

  bool Valid() const { return !T.Empty() && T.Has(0, layout::LookupList + 2); }
  // Whether lookups may be switched on by conditions (variable fonts): then any may apply.
  bool HasVariations() const {
    return T.U16(layout::MinorVersion) >= 1 && T.U32(layout::FeatureVariations) != 0;
  }

  // Applied lookups of the language systems of `scripts` (all scripts when empty), one set per
  // language system.
  std::vector<std::vector<uint16_t>> LookupSets(const std::vector<uint32_t>& scripts) const {
    std::vector<std::vector<uint16_t>> sets;
    const size_t list = T.U16(layout::ScriptList);
    const uint16_t count = T.U16(list);
    for (uint16_t i = 0; i < count; ++i) {
      const size_t record = list + 2 + i * layout::RecordSize;
      const uint32_t tag = T.U32(record + layout::RecordTag);
      if (!scripts.empty() && std::find(scripts.begin(), scripts.end(), tag) == scripts.end()) continue;
      const size_t s = list + T.U16(record + layout::RecordOffset);
      if (const uint16_t def = T.U16(s + script::DefaultLangSys)) sets.push_back(LookupsOf(s + def));
      const uint16_t systems = T.U16(s + script::LangSysCount);
      for (uint16_t j = 0; j < systems; ++j)
        sets.push_back(
            LookupsOf(s + T.U16(s + script::LangSysRecords + j * layout::RecordSize + layout::RecordOffset)));
    }
    return sets;
  }

  uint16_t LookupCount() const { return T.U16(T.U16(layout::LookupList)); }

  // Calls `each(type, subtable)` for every subtable of a lookup, extensions resolved.
  template <class F>
  void Subtables(uint16_t index, uint16_t extensionType, F each) const {
    const size_t list = T.U16(layout::LookupList);
    if (index >= T.U16(list)) return;
    const size_t l = list + T.U16(list + 2 + 2 * size_t(index));
    const uint16_t type = T.U16(l + lookup::Type);
    const uint16_t n = T.U16(l + lookup::SubtableCount);
    for (uint16_t i = 0; i < n; ++i) {
      const size_t sub = l + T.U16(l + lookup::Subtables + 2 * size_t(i));
      if (type == extensionType)
        each(T.U16(sub + subtable::ExtensionType), sub + T.U32(sub + subtable::ExtensionOffset));
      else
        each(type, sub);
    }
  }

  // Every glyph a coverage table at `at` names, marked in `glyphs`.
  void MarkCoverage(size_t at, std::vector<bool>& glyphs) const {
    const uint16_t format = T.U16(at);
    const uint16_t count = T.U16(at + coverage::Count);
    if (format == 1) {
      for (uint16_t i = 0; i < count; ++i) glyphs[T.U16(at + coverage::Items + 2 * size_t(i))] = true;
    } else if (format == 2) {
      for (uint16_t i = 0; i < count; ++i) {
        const size_t r = at + coverage::Items + i * coverage::RangeSize;
        for (uint32_t g = T.U16(r); g <= T.U16(r + 2); ++g) glyphs[g] = true;
      }
    } else {
      glyphs.assign(glyphs.size(), true);  // a format it does not know: any glyph
    }
  }

  // The coverage of the glyph a contextual subtable starts at.
  size_t ContextStart(size_t sub, bool chained) const {
    if (T.U16(sub + subtable::Format) != 3) return sub + T.U16(sub + subtable::Coverage);
    if (!chained) return sub + T.U16(sub + subtable::ContextCoverages);
    const size_t backtrack = T.U16(sub + subtable::ChainBacktrackCount);
    const size_t input = sub + subtable::ChainBacktrack + 2 * backtrack;  // the input's count
    return sub + T.U16(input + 2);
  }

  uint16_t U16(size_t at) const { return T.U16(at); }

 private:
  std::vector<uint16_t> LookupsOf(size_t langSys) const {
    std::vector<uint16_t> lookups;
    const size_t features = T.U16(layout::FeatureList);
    auto add = [&](uint16_t index) {
      if (index >= T.U16(features)) return;
      const size_t record = features + 2 + index * layout::RecordSize;
      if (AskedForOnly(T.U32(record + layout::RecordTag))) return;
      const size_t f = features + T.U16(record + layout::RecordOffset);
      const uint16_t n = T.U16(f + feature::LookupCount);
      for (uint16_t i = 0; i < n; ++i) lookups.push_back(T.U16(f + feature::Lookups + 2 * size_t(i)));
    };
    if (const uint16_t required = T.U16(langSys + langsys::RequiredFeature);
        required != langsys::NoRequiredFeature)
      add(required);
    const uint16_t n = T.U16(langSys + langsys::FeatureCount);
    for (uint16_t i = 0; i < n; ++i) add(T.U16(langSys + langsys::Features + 2 * size_t(i)));
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return lookups;
  }

  const TFontTable& T;
};

std::vector<uint16_t> Union(const std::vector<std::vector<uint16_t>>& sets) {
  std::vector<uint16_t> all;
  for (const auto& s : sets) all.insert(all.end(), s.begin(), s.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

std::vector<uint16_t> Every(uint16_t count) {
  std::vector<uint16_t> all(count);
  for (uint16_t i = 0; i < count; ++i) all[i] = i;
  return all;
}

}  // namespace

TPairwiseFace::TPairwiseFace(const QRawFont& raw) : Blocked(kGlyphIds, false) {
  if (!raw.isValid()) {
    Refused = "no face";
    return;
  }
  for (const char* other : {"morx", "mort", "kerx", "trak"}) {
    if (!TFontTable(raw, other).Empty()) {
      Refused = std::string("has a '") + other + "' table";
      return;
    }
  }

  const TFontTable kernTable(raw, "kern");
  if (!kernTable.Empty()) {
    if (kernTable.U16(0) != 0) {
      Refused = "a 'kern' table of another version";
      return;
    }
    size_t at = kern::Subtables;
    for (uint16_t i = 0, n = kernTable.U16(kern::TableCount); i < n; ++i) {
      const uint16_t cover = kernTable.U16(at + kern::SubtableCoverage);
      const uint16_t format = cover >> 8;
      if ((format != 0 && format != 2) || !(cover & kern::Horizontal) ||
          (cover & (kern::Minimum | kern::CrossStream))) {
        Refused = "a 'kern' subtable that is not a horizontal pair table";
        return;
      }
      const uint16_t length = kernTable.U16(at + kern::SubtableLength);
      if (length == 0) break;  // a length that wrapped (a single subtable over 64 KB): it is the last
      at += length;
    }
  }

  // Marks, ligatures and components (anything a lookup flag may skip).
  const TFontTable gdefTable(raw, "GDEF");
  if (const uint16_t classes = gdefTable.U16(gdef::GlyphClassDef)) {
    const uint16_t format = gdefTable.U16(classes);
    if (format == 1) {
      const uint32_t start = gdefTable.U16(classes + classdef::Format1Start);
      for (uint32_t i = 0, n = gdefTable.U16(classes + classdef::Format1Count); i < n; ++i)
        if (gdefTable.U16(classes + classdef::Format1Classes + 2 * i) > gdef::BaseClass &&
            start + i < kGlyphIds)
          Blocked[start + i] = true;
    } else if (format == 2) {
      for (uint32_t i = 0, n = gdefTable.U16(classes + classdef::Format2Count); i < n; ++i) {
        const size_t r = classes + classdef::Format2Ranges + i * classdef::RangeSize;
        if (gdefTable.U16(r + 4) > gdef::BaseClass)
          for (uint32_t g = gdefTable.U16(r); g <= gdefTable.U16(r + 2); ++g) Blocked[g] = true;
      }
    }
  }

  const TFontTable gsubTable(raw, "GSUB");
  if (const TLayoutTable gsub(gsubTable); gsub.Valid()) {
    const std::vector<uint16_t> lookups =
        gsub.HasVariations() ? Every(gsub.LookupCount()) : Union(gsub.LookupSets({}));
    for (uint16_t l : lookups)
      gsub.Subtables(l, kGsubExtension, [&](uint16_t type, size_t sub) {
        if (type == kGsubContext || type == kGsubChain)
          gsub.MarkCoverage(gsub.ContextStart(sub, type == kGsubChain), Blocked);
        else
          gsub.MarkCoverage(sub + gsub.U16(sub + subtable::Coverage), Blocked);
      });
  }

  const TFontTable gposTable(raw, "GPOS");
  if (const TLayoutTable gpos(gposTable); gpos.Valid()) {
    if (gpos.HasVariations()) {
      Refused = "positioning that conditions switch";
      return;
    }
    // Digits and punctuation alone may be shaped as the common script, among letters as Latin.
    // A single adjustment that only one of them applies would make a glyph's own advance depend
    // on its neighbours: its glyphs are refused. Pair adjustments that differ are measured in
    // each script (ScriptDependent).
    const auto sets = gpos.LookupSets({Tag("DFLT"), Tag("latn")});
    std::vector<uint16_t> all = Union(sets);
    for (uint16_t l : all) {
      const bool everywhere = std::all_of(
          sets.begin(), sets.end(), [&](const auto& s) { return std::binary_search(s.begin(), s.end(), l); });
      if (everywhere) continue;
      gpos.Subtables(l, kGposExtension, [&](uint16_t type, size_t sub) {
        if (type == kGposPair) ScriptPairs = true;
        // The other kinds are judged below, wherever they apply.
        if (type == kGposSingle) gpos.MarkCoverage(sub + gpos.U16(sub + subtable::Coverage), Blocked);
      });
    }
    for (uint16_t l : Union(gpos.LookupSets({})))
      gpos.Subtables(l, kGposExtension, [&](uint16_t type, size_t sub) {
        if (type == kGposSingle) return;
        if (type == kGposPair && gpos.U16(sub + subtable::PairValueFormat2) == 0) return;
        if (type == kGposContext || type == kGposChain)
          gpos.MarkCoverage(gpos.ContextStart(sub, type == kGposChain), Blocked);
        else
          gpos.MarkCoverage(sub + gpos.U16(sub + subtable::Coverage), Blocked);
      });
  }
}

std::string TPairwiseFace::KeyOf(const QRawFont& raw) {
  if (!raw.isValid()) return {};
  // The names, and the header's whole-file checksum and dates: two files alike in all of them
  // are the same face.
  const TFontTable headTable(raw, "head");
  std::string key = raw.familyName().toStdString();
  key += '\0';
  key += raw.styleName().toStdString();
  key += '\0';
  for (size_t at = headSum::ChecksumAdjustment; at < headSum::End; at += 2) {
    const uint16_t v = headTable.U16(at);
    key += char(v >> 8);
    key += char(v & 0xFF);
  }
  return key;
}

bool TPairwiseFace::Pairwise(uint32_t glyph) const {
  return Refused.empty() && glyph != 0 && glyph < kGlyphIds && !Blocked[glyph];
}

}  // namespace QuireQt
