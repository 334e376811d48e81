// Word widths of one font from each character's advance and each adjacent pair's adjustment,
// both measured through Qt once, in its 26.6 fixed point, for the characters whose face proves
// pairwise (PairwiseFace.h). A word with any other character is left to shaping.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "qt/PairwiseFace.h"

namespace QuireQt {

class TPairWidths {
 public:
  // `proof` is its face's (shared by every size and style drawn from the same face).
  TPairWidths(const QFont& font, const QRawFont& raw, std::shared_ptr<const TPairwiseFace> proof,
              Platform::TTextEncoding encoding);

  // Qt's horizontal advance of `text` (one piece: at most TextPieceBytes), rounded as Qt rounds
  // it; false when a character of it is not in the table.
  bool Width(std::string_view text, int32_t& width);

  // Whether the face proved pairwise at all (for tests).
  bool Enabled() const { return Proof->Refusal().empty(); }

 private:
  // The characters a table may hold: Windows-1252's printable ones and Latin Extended-A (the
  // soft hyphen aside: it is invisible, and a hyphen where a line breaks), numbered densely.
  static constexpr uint16_t kNotHeld = 0xFFFF;
  static constexpr size_t kDense = 0x180 + 20;
  static uint16_t DenseOf(char32_t c);

  enum TKind : uint8_t { kUnknown, kLatin, kCommon, kShaped };
  struct TChar {
    int32_t Advance = 0;  // 26.6
    uint16_t Slot = 0;    // row and column in the pair tables
    TKind Kind = kUnknown;
  };
  const TChar& Learn(uint16_t dense, char32_t c);
  int64_t Fixed(const QString& text) const;
  // The adjustment of a pair of slots among letters (latin) or among common characters alone.
  bool Pair(bool latin, uint16_t a, uint16_t b, int32_t& adjustment);

  QFontMetricsF Metrics;
  QRawFont Raw;
  std::shared_ptr<const TPairwiseFace> Proof;
  Platform::TTextEncoding Encoding;
  // A Latin letter of the table, put before a pair of common characters to measure it as it is
  // among letters; 0 when none could be (then such words are shaped).
  char32_t Anchor = 0;
  std::array<TChar, kDense> Chars{};
  std::array<uint16_t, 256> ByteDense{};  // Windows-1252 byte -> dense number
  std::vector<char32_t> SlotChars;        // the character of each slot
  std::vector<int32_t> Pairs[2];          // [latin ? 0 : 1][a * Capacity + b], kUnmeasured until asked
  uint32_t Capacity = 0;
  std::vector<uint16_t> WordSlots;  // reused from word to word
  std::vector<uint8_t> WordKinds;
};

}  // namespace QuireQt
