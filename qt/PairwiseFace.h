// Whether a face measures a run of its glyphs as the sum of each glyph's own advance and of one
// adjustment per adjacent pair, read from its layout tables.
#pragma once

#include <QRawFont>
#include <cstdint>
#include <string>
#include <vector>

namespace QuireQt {

// The proof, for the features a shaper applies to horizontal Latin text when nothing else is
// asked for (every feature but those a user must ask for, in every script and language):
// - no substitution may start at the glyph (every GSUB lookup's coverage, the first glyph of
//   its input for the contextual ones: in a word of such glyphs alone none can start anywhere,
//   so the glyphs stay as they are);
// - every positioning that may start at the glyph is a single adjustment (the glyph's own,
//   whatever its neighbours) or a pair adjustment of the first glyph only (the shaper moves on to
//   the second, which may start the next pair; one that adjusts the second glyph too makes the
//   shaper skip it, so the glyph is refused);
// - the glyph is neither a mark, a ligature nor a component (lookups may skip those when they
//   look for the next glyph);
// - no single adjustment applies under only one of the default and Latin scripts (digits and
//   punctuation alone may be shaped as the common script); where pair adjustments differ between
//   them, ScriptDependent() says so and pairs are to be measured in each;
// - a 'kern' table holds only horizontal pair tables (formats 0 and 2), and the face has none of
//   the tables that make a shaper use another model ('morx', 'mort', 'kerx', 'trak').
// Then a word of such glyphs is as wide as the sum of its glyphs measured alone plus, for each
// adjacent pair, the pair measured alone less its two glyphs: what the shaper does at one pair
// depends on that pair only.
class TPairwiseFace {
 public:
  explicit TPairwiseFace(const QRawFont& raw);
  // What tells one face (one font file) from another: faces with the same key share a proof.
  static std::string KeyOf(const QRawFont& raw);

  // Whether the proof holds for `glyph`; false for every glyph of a refused face.
  bool Pairwise(uint32_t glyph) const;
  // Whether a pair may be adjusted otherwise in a word of common characters (digits,
  // punctuation, spaces) than among letters.
  bool ScriptDependent() const { return ScriptPairs; }
  // Why the whole face is refused, or empty.
  const std::string& Refusal() const { return Refused; }

 private:
  std::vector<bool> Blocked;  // by glyph id
  std::string Refused;
  bool ScriptPairs = false;
};

}  // namespace QuireQt
