#include "qt/QtTextMeasurer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <climits>

#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Unicode.h"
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

}  // namespace

// What the measurer knows of one font. It holds the font's entry, so the entry's address keys
// no other font while this lives.
struct TQtTextMeasurer::TFontMeasures {
  explicit TFontMeasures(const TQtFontEntry& entry)
      : Entry(entry.shared_from_this()), Height(entry.Metrics.height()) {}

  // Made on the first word: a font asked only for its height reads no tables.
  TPairWidths& Table(Platform::TTextEncoding encoding) {
    if (!Pairs) Pairs = std::make_unique<TPairWidths>(Entry->Font, Entry->Raw(), encoding);
    return *Pairs;
  }

  std::shared_ptr<const TQtFontEntry> Entry;
  int32_t Height;
  TAgedWidths Widths;  // of words the pair table does not hold
  std::unique_ptr<TPairWidths> Pairs;
};

TQtTextMeasurer::TQtTextMeasurer() = default;
TQtTextMeasurer::~TQtTextMeasurer() = default;

TQtTextMeasurer::TFontMeasures& TQtTextMeasurer::MeasuresOf(const TQtFontEntry& entry) {
  if (Last && Last->Entry.get() == &entry) return *Last;
  auto it = Fonts.find(&entry);
  if (it == Fonts.end()) {
    if (Fonts.size() >= kMaxFonts) {
      Fonts.clear();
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
  for (auto& [entry, measures] : Fonts) measures->Widths.Age();
  YoungWidths = 0;
}

int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font) {
  // Decoded into one reused buffer; one that a long piece grew is given back.
  static QString scratch;
  FromPageInto(piece, font.GetEncoding(), scratch);
  const int width = QFontMetricsOf(font).horizontalAdvance(scratch);
  if (scratch.capacity() > qsizetype(2 * TextPieceBytes)) scratch = QString();
  return width;
}

Platform::TPoint TQtTextMeasurer::TextExtent(std::string_view text, const Platform::TFont& font) {
  TFontMeasures& measures = MeasuresOf(EntryOf(font));
  const int32_t height = measures.Height;
  if (text.empty()) return {0, height};
  const Platform::TTextEncoding encoding = font.GetEncoding();
  TPairWidths& table = measures.Table(encoding);
  const bool onePiece = text.size() <= TextPieceBytes;
  // The pair table answers faster than a kept width is found.
  if (int32_t width; onePiece && table.Width(text, width)) return {std::max(width, 0), height};
  const bool cacheable = text.size() <= kMaxCachedWordLength;
  const uint64_t hash = cacheable ? WordHash(text) : 0;
  if (cacheable) {
    MakeRoomForWidth();
    if (const int32_t* kept = measures.Widths.Find(text, hash, YoungWidths)) return {*kept, height};
  }
  // Qt shapes a text whole: a text of megabytes would take seconds, hundreds of megabytes and
  // overflow its int width. Long texts are measured piece by piece and the sum is held to 32 bits.
  int64_t width = 0;
  for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
    piece = Platform::TextPiece(text, pos, TextPieceBytes, encoding);
    const std::string_view part = text.substr(pos, piece);
    int32_t tabled;
    width += !onePiece && table.Width(part, tabled) ? tabled : PieceAdvance(part, font);
  }
  const int32_t held = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  if (cacheable) {
    MakeRoomForWidth();
    measures.Widths.Young.Add(text, hash, held);
    ++YoungWidths;
  }
  return {held, height};
}

TQtTextMeasurer& QtTextMeasurer() {
  static TQtTextMeasurer measurer;
  return measurer;
}

void InstallQtTextMeasurer() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw Platform::Exception("Qt text measuring needs a QGuiApplication");
  TQtTextMeasurer& measurer = QtTextMeasurer();
  if (&Platform::TextMeasurer() != &measurer) Platform::SetTextMeasurer(&measurer);
}

}  // namespace QuireQt
