/*
 * Computes a word's pixel width from cached 26.6 measurements instead of shaping the word each
 * time. Width maps every character to a dense number, has Learn measure its advance on first
 * sight, then adds Pair's adjustment for each two neighbours. Slots handed out by Learn index the
 * square pair tables, so a character must be learned before Pair sees it. Any character or pair
 * that cannot be held makes Width return false, and the caller has to shape the word. The caches
 * change during Width, so one object must not be used by two threads at once.
 */
#include "qt/PairWidths.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>

#include "qt/QtText.h"

namespace QuireQt {
namespace {

// Pair keeps only values above a quarter of this one, so no measurement can be mistaken for an
// empty cell.
constexpr int32_t kUnmeasured = INT32_MIN;

// Windows-1252's characters above Latin Extended-A, in order.
constexpr char32_t kHighCharacters[20] = {0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019,
                                          0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                                          0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};

}  // namespace

uint16_t TPairWidths::DenseOf(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return uint16_t(c);
  if (c >= 0xA0 && c < 0x180) return c == 0xAD ? kNotHeld : uint16_t(c);
  const char32_t* end = std::end(kHighCharacters);
  const char32_t* it = std::lower_bound(std::begin(kHighCharacters), end, c);
  // The high characters are numbered by position: U+20AC is at index 18 and gets 0x192. The binary
  // search needs the array to stay sorted.
  return it != end && *it == c ? uint16_t(0x180 + (it - std::begin(kHighCharacters))) : kNotHeld;
}

TPairWidths::TPairWidths(const QFont& font, const QRawFont& raw, std::shared_ptr<const TPairwiseFace> proof,
                         Platform::TTextEncoding encoding)
    : Metrics(font), Raw(raw), Proof(std::move(proof)), Encoding(encoding) {
  const QString bytes = [] {
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[size_t(b)] = char(b);
    return FromCp1252(all);
  }();
  for (int b = 0; b < 256; ++b) ByteDense[size_t(b)] = DenseOf(bytes[b].unicode());
  for (char32_t c : {U'n', U'o', U'x', U'a'})
    if (Learn(DenseOf(c), c).Kind == kLatin) {
      Anchor = c;
      break;
    }
}

int64_t TPairWidths::Fixed(const QString& text) const {
  // Qt's advances are 26.6 fixed point; as a real the value is exact.
  return std::llround(Metrics.horizontalAdvance(text) * 64);
}

const TPairWidths::TChar& TPairWidths::Learn(uint16_t dense, char32_t c) {
  TChar& ch = Chars[dense];
  // Set before any test, so a character that fails one is remembered as shaped and not measured
  // again.
  ch.Kind = kShaped;
  const QChar::Script script = QChar::script(c);
  if (!Enabled() || (script != QChar::Script_Latin && script != QChar::Script_Common) ||
      !Raw.supportsCharacter(uint(c)))
    return ch;
  const QString text = QString::fromUcs4(&c, 1);
  const QList<quint32> glyphs = Raw.glyphIndexesForString(text);
  if (glyphs.size() != 1 || !Proof->Pairwise(glyphs[0])) return ch;
  const int64_t advance = Fixed(text);
  if (advance < INT32_MIN / 4 || advance > INT32_MAX / 4) return ch;
  ch.Advance = int32_t(advance);
  ch.Slot = uint16_t(SlotChars.size());
  SlotChars.push_back(c);
  if (SlotChars.size() > Capacity) {
    const uint32_t grown = std::max<uint32_t>(64, 2 * Capacity);
    for (int script = 0; script < (Proof->ScriptDependent() ? 2 : 1); ++script) {
      std::vector<int32_t>& pairs = Pairs[script];
      std::vector<int32_t> wider(size_t(grown) * grown, kUnmeasured);
      // The row stride changes with the capacity, so rows are copied one by one: growing from 64
      // to 128 moves pair (1, 2) from index 66 to 130.
      for (uint32_t a = 0; a < Capacity; ++a)
        std::copy_n(pairs.begin() + ptrdiff_t(a * Capacity), Capacity, wider.begin() + ptrdiff_t(a * grown));
      pairs.swap(wider);
    }
    Capacity = grown;
  }
  ch.Kind = script == QChar::Script_Latin ? kLatin : kCommon;
  return ch;
}

bool TPairWidths::Pair(bool latin, uint16_t a, uint16_t b, int32_t& adjustment) {
  const bool apart = Proof->ScriptDependent() && !latin;
  int32_t& kept = Pairs[apart ? 1 : 0][size_t(a) * Capacity + b];
  if (kept != kUnmeasured) {
    adjustment = kept;
    return true;
  }
  const char32_t pair[3] = {Anchor, SlotChars[a], SlotChars[b]};
  const TChar& first = Chars[DenseOf(pair[1])];
  const TChar& second = Chars[DenseOf(pair[2])];
  int64_t measured;
  if (Proof->ScriptDependent() && latin && first.Kind == kCommon && second.Kind == kCommon) {
    // Two common characters alone would be shaped as the common script: after a letter they
    // are shaped as they are in the word.
    if (!Anchor) return false;
    // Taking away the anchor with the first character, then the second's own advance, leaves only
    // the adjustment between the two.
    measured = Fixed(QString::fromUcs4(pair, 3)) - Fixed(QString::fromUcs4(pair, 2)) - second.Advance;
  } else {
    measured = Fixed(QString::fromUcs4(pair + 1, 2)) - first.Advance - second.Advance;
  }
  if (measured <= kUnmeasured / 4 || measured > INT32_MAX / 4) return false;
  kept = adjustment = int32_t(measured);
  return true;
}

bool TPairWidths::Width(std::string_view text, int32_t& width) {
  if (!Enabled()) return false;
  WordSlots.clear();
  int64_t sum = 0;
  bool latin = false;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    char32_t c;
    uint16_t dense;
    const unsigned char byte = static_cast<unsigned char>(*p);
    if (Encoding == Platform::teUtf8) {
      if (byte < 0x80) {
        c = byte;
        ++p;
      } else {
        c = Platform::DecodeUtf8(p, end);
      }
      dense = DenseOf(c);
    } else {
      dense = ByteDense[byte];
      // Undoes DenseOf: numbers below 0x180 are the code points themselves, the rest index the
      // high characters.
      c = dense < 0x180 ? char32_t(dense) : dense == kNotHeld ? 0 : kHighCharacters[dense - 0x180];
      ++p;
    }
    if (dense == kNotHeld) return false;
    const TChar* ch = &Chars[dense];
    if (ch->Kind == kUnknown) ch = &Learn(dense, c);
    if (ch->Kind == kShaped) return false;
    latin |= ch->Kind == kLatin;
    sum += ch->Advance;
    WordSlots.push_back(ch->Slot);
  }
  // A second pass, because the pair table depends on whether the whole word holds a Latin letter,
  // which may come last.
  for (size_t i = 1; i < WordSlots.size(); ++i) {
    int32_t adjustment;
    if (!Pair(latin, WordSlots[i - 1], WordSlots[i], adjustment)) return false;
    sum += adjustment;
  }
  // As Qt rounds a 26.6 width to whole pixels: half up.
  width = int32_t((sum + 32) >> 6);
  return true;
}

}  // namespace QuireQt
