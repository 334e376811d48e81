#include "qt/QtTextMeasurer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Unicode.h"
#include "qt/BoxedScripts.h"
#include "qt/PairWidths.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextInk.h"
#include "qt/WordCache.h"

namespace QuireQt {
namespace {

// Widths kept over all fonts (see WordCache.h).
constexpr size_t kMaxCachedWidths = size_t(1) << 18;
// Pages may name fonts without end: past this many the measurer starts afresh.
constexpr size_t kMaxFonts = 4096;

bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// A text of more than a piece, measured once: a page's long word is painted again and again.
struct TQtTextMeasurer::TLongText {
  uint64_t Hash = 0;
  size_t Size = 0;
  int64_t Advance = 0;  // the pieces' sum, before it is held to 32 bits
  TPackedRows Rows = 0;
  std::vector<TPieceStart> Pieces;
};

// What the measurer knows of one font. It holds the font's entry, so the entry's address keys
// no other font while this lives.
struct TQtTextMeasurer::TFontMeasures {
  explicit TFontMeasures(const TQtFontEntry& entry)
      : Entry(entry.shared_from_this()), Height(entry.Metrics.height()), Own(entry.Font) {}

  // Made once the font has shaped a few new words: setting a table up costs about a millisecond,
  // which a page naming thousands of fonts for a word each must not pay per font. The table's
  // widths equal shaping's, so words measured before it keep their widths.
  TPairWidths* Table(Platform::TTextEncoding encoding,
                     std::unordered_map<std::string, std::shared_ptr<const TPairwiseFace>>& proofs) {
    if (Pairs) return Pairs.get();
    if (Shaped < kWordsBeforeTable) return nullptr;
    const QRawFont& raw = Entry->Raw();
    std::shared_ptr<const TPairwiseFace>& proof = proofs[TPairwiseFace::KeyOf(raw)];
    if (!proof) proof = std::make_shared<const TPairwiseFace>(raw);
    Pairs = std::make_unique<TPairWidths>(Entry->Font, raw, proof, encoding);
    return Pairs.get();
  }
  static constexpr uint32_t kWordsBeforeTable = 16;
  uint32_t Shaped = 0;  // new words measured through shaping before the table was made

  std::shared_ptr<const TQtFontEntry> Entry;
  int32_t Height;
  TAgedWidths Widths;  // of words the pair table does not hold
  std::unique_ptr<TPairWidths> Pairs;
  // Of the kept words, those a fallback face makes taller; aged with the widths.
  TAgedWidths Rows;
  // The line of each character the face lacks, laid out alone: the face Qt falls back to for it
  // is the one that draws it in any word.
  struct TLine {
    qreal Ascent, Descent, Leading;
  };
  std::unordered_map<char32_t, TLine> Fallbacks;
  QFontMetricsF Own;              // the face's own line, for words it draws part of
  std::array<TLongText, 4> Long;  // replaced in turn
  size_t NextLong = 0;
};

// The line Qt's text layout (and so QTextDocument) makes of `piece` takes the largest ascent,
// descent and leading of the faces that draw it; the baseline sits at the largest ascent.
void TQtTextMeasurer::GrowRows(std::string_view piece, TFontMeasures& measures, int32_t& above,
                               int32_t& below) {
  const TQtFontEntry& entry = *measures.Entry;
  if (entry.CoversAll(piece)) return;
  qreal ascent = 0, descent = 0, leading = 0;
  bool any = false, own = false;  // characters of a fallback face, of the face itself
  for (const char *p = piece.data(), *end = p + piece.size(); p < end;) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      own = true;
      continue;
    }
    const char* from = p;
    const char32_t c = Platform::DecodeUtf8(p, end);
    auto [it, added] = measures.Fallbacks.try_emplace(c, TFontMeasures::TLine{-1, 0, 0});
    if (added && !entry.CoversAll(std::string_view(from, size_t(p - from))) &&
        DrawnAsBoxes(QChar::script(c))) {
      const TBoxLine box = BoxLineOf(entry.Font);
      it->second = {box.Ascent, box.Descent, box.Leading};
    } else if (added && !entry.CoversAll(std::string_view(from, size_t(p - from)))) {
      const char32_t ucs4[1] = {c};
      QTextLayout layout(QString::fromUcs4(ucs4, 1), entry.Font);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      if (line.isValid()) line.setLeadingIncluded(true);
      layout.endLayout();
      if (line.isValid()) it->second = {line.ascent(), line.descent(), line.leading()};
    }
    const TFontMeasures::TLine& l = it->second;
    if (l.Ascent < 0) {  // drawn by the face itself
      own = true;
      continue;
    }
    ascent = std::max(ascent, l.Ascent);
    descent = std::max(descent, l.Descent);
    leading = std::max(leading, l.Leading);
    any = true;
  }
  if (!any) return;
  if (own) {
    ascent = std::max(ascent, measures.Own.ascent());
    descent = std::max(descent, measures.Own.descent());
    leading = std::max(leading, measures.Own.leading());
  }
  const int32_t up = std::clamp(qRound(ascent) - entry.Metrics.ascent(), 0, 0x7FFF);
  const int32_t height = int32_t(std::ceil(ascent + descent + leading));
  above = std::max(above, up);
  below = std::max(below, std::clamp(height - entry.Metrics.height() - up, 0, 0xFFFF));
}

TQtTextMeasurer::TQtTextMeasurer() = default;
TQtTextMeasurer::~TQtTextMeasurer() = default;

TQtTextMeasurer::TFontMeasures& TQtTextMeasurer::MeasuresOf(const TQtFontEntry& entry) {
  if (Last && Last->Entry.get() == &entry) return *Last;
  auto it = Fonts.find(&entry);
  if (it == Fonts.end()) {
    if (Fonts.size() >= kMaxFonts) {
      Fonts.clear();
      Proofs.clear();
      Last = nullptr;
      YoungWidths = 0;
    }
    it = Fonts.emplace(&entry, std::make_unique<TFontMeasures>(entry)).first;
  }
  Last = it->second.get();
  return *Last;
}

void TQtTextMeasurer::MakeRoomForWidth() {
  if (YoungWidths < kMaxCachedWidths / 2) return;
  for (auto& [entry, measures] : Fonts) {
    measures->Widths.Age();
    measures->Rows.Age();
  }
  YoungWidths = 0;
}

int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font) {
  // Decoded into one reused buffer; one that a long piece grew is given back.
  static QString scratch;
  FromPageInto(piece, font.GetEncoding(), scratch);
  const TQtFontEntry& entry = EntryOf(font);
  // Qt would search every installed family before drawing a script no face lays out as boxes.
  int width;
  if (font.GetEncoding() != Platform::teUtf8 || !HasNonAscii(piece) || entry.CoversAll(piece) ||
      !BoxedAdvance(scratch, entry.Font, width))
    width = entry.Metrics.horizontalAdvance(scratch);
  if (scratch.capacity() > qsizetype(2 * TextPieceBytes)) scratch = QString();
  return width;
}

TQtTextMeasurer::TPackedRows TQtTextMeasurer::RowsOf(std::string_view text, const Platform::TFont& font,
                                                     TFontMeasures& measures, uint64_t hash) {
  if (font.GetEncoding() != Platform::teUtf8 || !HasNonAscii(text)) return 0;
  const bool cacheable = text.size() <= kMaxCachedWordLength;
  size_t ignored = 0;  // the widths count the words kept
  if (cacheable) {
    const int32_t* kept = measures.Rows.Find(text, hash, ignored);
    return kept ? *kept : 0;
  }
  if (text.size() > TextPieceBytes) return LongTextOf(text, font, measures).Rows;
  int32_t above = 0, below = 0;
  for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
    piece = Platform::CharacterPiece(text, pos, TextPieceBytes, Platform::teUtf8);
    GrowRows(text.substr(pos, piece), measures, above, below);
  }
  return above << 16 | below;
}

int32_t TQtTextMeasurer::RaisedAscent(std::string_view text, const Platform::TFont& font) {
  if (font.GetEncoding() != Platform::teUtf8 || !HasNonAscii(text)) return 0;
  TextExtent(text, font);  // keeps the rows of a short word
  TFontMeasures& measures = MeasuresOf(EntryOf(font));
  return RowsOf(text, font, measures, text.size() <= kMaxCachedWordLength ? WordHash(text) : 0) >> 16;
}

Platform::TPoint TQtTextMeasurer::TextExtent(std::string_view text, const Platform::TFont& font) {
  TFontMeasures& measures = MeasuresOf(EntryOf(font));
  const int32_t height = measures.Height;
  if (text.empty()) return {0, height};
  const Platform::TTextEncoding encoding = font.GetEncoding();
  TPairWidths* table = measures.Table(encoding, Proofs);
  const bool onePiece = text.size() <= TextPieceBytes;
  // The pair table answers faster than a kept width is found; it holds only characters of the
  // face itself, which add no rows.
  if (int32_t width; onePiece && table && table->Width(text, width)) return {std::max(width, 0), height};
  const bool cacheable = text.size() <= kMaxCachedWordLength;
  const uint64_t hash = cacheable ? WordHash(text) : 0;
  auto grown = [&](int32_t rows) {
    return int32_t(std::min<int64_t>(INT32_MAX, int64_t(height) + (rows >> 16) + (rows & 0xFFFF)));
  };
  if (cacheable) {
    MakeRoomForWidth();
    if (const int32_t* kept = measures.Widths.Find(text, hash, YoungWidths))
      return {*kept, grown(RowsOf(text, font, measures, hash))};
  }
  // Qt shapes a text whole: a text of megabytes would take seconds, hundreds of megabytes and
  // overflow its int width. Long texts are measured piece by piece and the sum is held to 32 bits.
  if (!onePiece) {
    const TLongText& measured = LongTextOf(text, font, measures);
    return {int32_t(std::clamp<int64_t>(measured.Advance, 0, INT32_MAX)), grown(measured.Rows)};
  }
  int64_t width = 0;
  for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
    piece = Platform::TextPiece(text, pos, TextPieceBytes, encoding);
    const std::string_view part = text.substr(pos, piece);
    int32_t tabled;
    width += !onePiece && table && table->Width(part, tabled) ? tabled : PieceAdvance(part, font);
  }
  if (!measures.Pairs) ++measures.Shaped;
  const int32_t held = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  if (!cacheable) return {held, grown(RowsOf(text, font, measures, hash))};
  MakeRoomForWidth();
  measures.Widths.Young.Add(text, hash, held);
  ++YoungWidths;
  int32_t above = 0, below = 0;
  if (font.GetEncoding() == Platform::teUtf8 && HasNonAscii(text)) GrowRows(text, measures, above, below);
  const TPackedRows rows = above << 16 | below;
  if (rows != 0) measures.Rows.Young.Add(text, hash, rows);
  return {held, grown(rows)};
}

const TQtTextMeasurer::TLongText& TQtTextMeasurer::LongTextOf(std::string_view text,
                                                              const Platform::TFont& font,
                                                              TFontMeasures& measures) {
  // Known by its bytes' hash and length: the same word of another page is the same text.
  const uint64_t hash = WordHash(text);
  for (const TLongText& known : measures.Long)
    if (known.Size == text.size() && known.Hash == hash && !known.Pieces.empty()) return known;
  TLongText& made = measures.Long[measures.NextLong++ % measures.Long.size()];
  made.Pieces.clear();
  made.Size = 0;  // unknown until made whole
  const Platform::TTextEncoding encoding = font.GetEncoding();
  TPairWidths* table = measures.Table(encoding, Proofs);
  int64_t width = 0;
  made.Pieces.reserve(text.size() / TextPieceBytes + 1);
  for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
    piece = Platform::TextPiece(text, pos, TextPieceBytes, encoding);
    const std::string_view part = text.substr(pos, piece);
    made.Pieces.push_back({pos, width});
    int32_t tabled;
    width += table && table->Width(part, tabled) ? tabled : PieceAdvance(part, font);
  }
  if (!measures.Pairs) ++measures.Shaped;
  int32_t above = 0, below = 0;
  if (encoding == Platform::teUtf8 && HasNonAscii(text))
    for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
      piece = Platform::CharacterPiece(text, pos, TextPieceBytes, Platform::teUtf8);
      GrowRows(text.substr(pos, piece), measures, above, below);
    }
  made.Rows = above << 16 | below;
  made.Advance = width;
  made.Hash = hash;
  made.Size = text.size();
  return made;
}

const std::vector<TQtTextMeasurer::TPieceStart>& TQtTextMeasurer::PiecesOf(std::string_view text,
                                                                           const Platform::TFont& font,
                                                                           int64_t& advance) {
  const TLongText& measured = LongTextOf(text, font, MeasuresOf(EntryOf(font)));
  advance = measured.Advance;
  return measured.Pieces;
}

TQtTextMeasurer& QtTextMeasurer() {
  static TQtTextMeasurer measurer;
  return measurer;
}

}  // namespace QuireQt
