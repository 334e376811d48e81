#include "qt/QtText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Arithmetic.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Strings.h"

namespace QuireQt {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones keep their own number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline char16_t DecodeByte(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
}

char EncodeUnit(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return char(0x80 + i);
  return '?';
}

void DecodeInto(std::string_view bytes, QString& out, Platform::TTextEncoding encoding) {
  out.resize(qsizetype(bytes.size()));
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  if (encoding == Platform::teUtf8) {
    // A word as one string, so that Qt shapes it whole; never more units than bytes.
    out.resize(qsizetype(Platform::DecodeToUtf16(bytes, encoding, d)));
    return;
  }
  for (unsigned char b : bytes) *d++ = DecodeByte(b);
}

struct TQtFontEntry;

// Shaping a word costs microseconds and pages repeat their words, so each font entry keeps the
// widths and laid-out forms of short words, bounded over all entries. Each kind is kept in two
// generations: a word found in the older moves to the newer, and when the newer ones together
// reach half the bound, the older ones are dropped and the newer become the older. So the words
// in use survive a page of endless new words, which never holds more than the bound.
struct TWordCaches {
  std::unordered_set<const TQtFontEntry*> Live;
  size_t Widths = 0;  // in the newer generations
  size_t Texts = 0;
};
TWordCaches& WordCaches() {
  static auto* caches = new TWordCaches;  // outlives the entries destroyed at exit
  return *caches;
}

constexpr size_t kMaxCachedWordLength = 64;
constexpr size_t kMaxCachedWidths = size_t(1) << 18;
constexpr size_t kMaxCachedTexts = size_t(1) << 14;

struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
struct TAgedWords {
  using TMap = std::unordered_map<std::string, V, TTextHash, std::equal_to<>>;
  TMap Young, Old;

  // The kept value, moved into the newer generation; null when not kept. `young` counts the
  // newer generations' words.
  V* Find(std::string_view text, size_t& young) {
    if (auto it = Young.find(text); it != Young.end()) return &it->second;
    auto it = Old.find(text);
    if (it == Old.end()) return nullptr;
    // The node itself moves: the value stays where it is.
    auto moved = Young.insert(Old.extract(it));
    ++young;
    return &moved.position->second;
  }
  void Age() {
    Old = std::move(Young);
    Young = TMap();
  }
};

// Ages every entry's words of one kind once the newer generations hold `bound` / 2.
template <class Entries, class Words>
void MakeRoom(const Entries& live, Words wordsOf, size_t& young, size_t bound) {
  if (young < bound / 2) return;
  for (const auto* entry : live) wordsOf(*entry).Age();
  young = 0;
}

// The widths of short words, open-addressed: a slot holds a word's hash, where its bytes lie in
// the table's own buffer, and its width. A page of words never seen before looks each up once
// and allocates nothing per word, and a miss costs one probe in most cases.
class TWidthTable {
 public:
  const int32_t* Find(std::string_view text, uint64_t hash) const {
    if (Slots.empty()) return nullptr;
    const size_t mask = Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = Slots[i];
      if (slot.Offset == 0) return nullptr;
      if (slot.Hash == hash && Holds(slot, text)) return &slot.Width;
    }
  }
  // `text` (at most 255 bytes) must not be kept already.
  void Add(std::string_view text, uint64_t hash, int32_t width) {
    if (2 * (Count + 1) > Slots.size()) Grow();
    Place(TSlot{hash, uint32_t(Bytes.size()), width});
    Bytes += char(text.size());
    Bytes.append(text);
    ++Count;
  }
  void Prefetch(uint64_t hash) const {
    if (!Slots.empty()) __builtin_prefetch(&Slots[hash & (Slots.size() - 1)]);
  }
  size_t Size() const { return Count; }

 private:
  struct TSlot {
    uint64_t Hash = 0;
    uint32_t Offset = 0;  // of the length byte in Bytes; 0 marks a free slot
    int32_t Width = 0;
  };

  bool Holds(const TSlot& slot, std::string_view text) const {
    const char* kept = Bytes.data() + slot.Offset;
    return size_t(static_cast<unsigned char>(kept[0])) == text.size() &&
           std::memcmp(kept + 1, text.data(), text.size()) == 0;
  }
  void Place(const TSlot& slot) {
    const size_t mask = Slots.size() - 1;
    size_t i = slot.Hash & mask;
    while (Slots[i].Offset != 0) i = (i + 1) & mask;
    Slots[i] = slot;
  }
  void Grow() {
    std::vector<TSlot> old(std::max<size_t>(64, 2 * Slots.size()));
    old.swap(Slots);
    for (const TSlot& slot : old)
      if (slot.Offset != 0) Place(slot);
    if (Bytes.empty()) Bytes += '\0';  // offset 0 is never a word's
  }

  std::vector<TSlot> Slots;  // a power of two, at most half full
  std::string Bytes;
  size_t Count = 0;
};

// The widths kept in two generations, as TAgedWords keeps its values.
struct TAgedWidths {
  TWidthTable Young, Old;

  const int32_t* Find(std::string_view text, uint64_t hash, size_t& young) {
    if (const int32_t* kept = Young.Find(text, hash)) return kept;
    const int32_t* old = Old.Find(text, hash);
    if (!old) return nullptr;
    // Copied rather than moved: the older table goes as a whole.
    Young.Add(text, hash, *old);
    ++young;
    return old;
  }
  void Age() {
    Old = std::move(Young);
    Young = TWidthTable();
  }
};

uint64_t WordHash(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

// Where a font's glyphs can reach around the pen, in pixels: every figure holds for any glyph of
// the face, so a text drawn at (x, y) with an advance of w inks only within
// [x - Left, y + Top, x + w + Right, y + Bottom).
struct TQtInk {
  int32_t Left = 0;    // past the pen to the left (>= 0)
  int32_t Right = 0;   // past the advance to the right (>= 0)
  int32_t Top = 0;     // the highest ink row, from the top of the text's box (the line's top)
  int32_t Bottom = 0;  // below the lowest ink row, from the same top
};

int16_t BigEndian16(const QByteArray& table, int offset) {
  return int16_t(uint16_t(uint8_t(table[offset]) << 8 | uint8_t(table[offset + 1])));
}

// From the face's own tables (the bounding box of all its glyphs, the smallest side bearings);
// a face without them gets a margin of its whole size each way. Two pixels more on every side
// for hinting and antialiasing, and room for the slant and the thickening Qt adds when it makes
// up an italic or bold the face does not have.
TQtInk InkOf(const QFont& font, const QFontMetrics& metrics) {
  const QRawFont raw = QRawFont::fromFont(font);
  const double px = raw.isValid() ? raw.pixelSize() : double(metrics.height());
  const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
  const QByteArray hhea = raw.isValid() ? raw.fontTable("hhea") : QByteArray();
  const uint16_t unitsPerEm = head.size() >= 54 ? uint16_t(BigEndian16(head, 18)) : 0;
  double left, right, above, below;
  if (unitsPerEm > 0 && hhea.size() >= 36) {
    const double scale = px / unitsPerEm;
    left = std::max(0, -std::min<int>(BigEndian16(hhea, 12), BigEndian16(head, 36))) * scale;
    right = std::max(0, -int(BigEndian16(hhea, 14))) * scale;
    above = std::max(0, int(BigEndian16(head, 42))) * scale;
    below = std::max(0, -int(BigEndian16(head, 38))) * scale;
  } else {
    left = right = px;
    above = metrics.ascent() + px;
    below = metrics.descent() + px;
  }
  double slack = 2;
  if (font.bold()) slack += std::ceil(px / 16);
  const double slant = font.italic() ? std::ceil(px / 4) : 0;
  below = std::max(below, double(metrics.underlinePos() + metrics.lineWidth()));
  TQtInk ink;
  ink.Left = int32_t(std::ceil(left + slack + slant));
  ink.Right = int32_t(std::ceil(right + slack + slant));
  ink.Top = int32_t(metrics.ascent() - std::ceil(above + slack));
  ink.Bottom = int32_t(metrics.ascent() + std::ceil(below + slack));
  return ink;
}

// A QFont with its metrics, shared by every engine font of the same face, size and style: a
// canvas assigns label fonts word after word, and each change drops the font's handle.
struct TQtFontEntry {
  explicit TQtFontEntry(const QFont& font) : Font(font), Metrics(Font) { WordCaches().Live.insert(this); }
  ~TQtFontEntry() {
    TWordCaches& caches = WordCaches();
    caches.Live.erase(this);
    caches.Widths -= Widths.Young.Size();
    caches.Texts -= Texts.Young.size();
  }
  TQtFontEntry(const TQtFontEntry&) = delete;
  TQtFontEntry& operator=(const TQtFontEntry&) = delete;

  const TQtInk& Ink() const {
    if (!InkKnown) {
      InkBounds = InkOf(Font, Metrics);
      InkKnown = true;
    }
    return InkBounds;
  }

  // Whether the face itself has a glyph for every character of a UTF-8 word: only a character it
  // lacks is drawn from a fallback face, whose ink its own tables do not bound.
  bool CoversAll(std::string_view text) const {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      if (static_cast<unsigned char>(*p) < 0x80) {
        ++p;
        continue;
      }
      const char32_t c = Platform::DecodeUtf8(p, end);
      auto [it, added] = Covered.try_emplace(c, false);
      if (added) {
        if (!RawKnown) {
          Raw = QRawFont::fromFont(Font);
          RawKnown = true;
        }
        it->second = Raw.isValid() && Raw.supportsCharacter(uint(c));
      }
      if (!it->second) return false;
    }
    return true;
  }

  QFont Font;
  QFontMetrics Metrics;
  mutable bool RawKnown = false;
  mutable QRawFont Raw;
  mutable std::unordered_map<char32_t, bool> Covered;
  mutable bool InkKnown = false;
  mutable TQtInk InkBounds;
  mutable TAgedWidths Widths;
  mutable TAgedWords<TPreparedText> Texts;
};

void MakeRoomForWidth() {
  TWordCaches& caches = WordCaches();
  MakeRoom(
      caches.Live, [](const TQtFontEntry& e) -> TAgedWidths& { return e.Widths; }, caches.Widths,
      kMaxCachedWidths);
}

void MakeRoomForText() {
  TWordCaches& caches = WordCaches();
  MakeRoom(
      caches.Live, [](const TQtFontEntry& e) -> TAgedWords<TPreparedText>& { return e.Texts; }, caches.Texts,
      kMaxCachedTexts);
}

class TQtFontHandle final : public Platform::TFontHandle {
 public:
  explicit TQtFontHandle(std::shared_ptr<const TQtFontEntry> entry) : Entry(std::move(entry)) {}
  std::shared_ptr<const TQtFontEntry> Entry;
};

// Point sizes Qt can render without building absurd glyph caches.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 4096;
// Faces come from pages; a page with endless distinct faces must not grow this without bound.
constexpr size_t kMaxEntries = 4096;

// Qt takes a fifth of a millisecond to match a face it has not seen; a page of endless distinct
// FONT FACE names would take minutes. Past this many names in the process, a new name is drawn
// in the default face.
constexpr size_t kMaxFaceNames = 1024;

// The face to match: the font's own name, or empty (the default face) past the bound.
const std::string& FaceFor(const std::string& face) {
  static const std::string none;
  static std::unordered_set<std::string> seen;  // upper-cased: faces match without regard to case
  static std::string key;
  key.assign(face);
  for (char& c : key) c = Platform::UpChar(c);
  if (seen.count(key)) return face;
  if (seen.size() >= kMaxFaceNames) return none;
  seen.insert(key);
  return face;
}

std::shared_ptr<const TQtFontEntry> EntryFor(const Platform::TFont& font) {
  static std::unordered_map<std::string, std::shared_ptr<const TQtFontEntry>> entries;
  const int size = std::clamp<int32_t>(font.GetSize(), kMinPointSize, kMaxPointSize);
  const Platform::TFontStyles style = font.GetStyle();
  const std::string& face = FaceFor(font.GetName());
  static std::string key;  // reused: fonts change word after word while painting
  key.assign(face);
  key += '\0';
  key += std::to_string(size);
  key += char('a' + style.Mask());
  // The word caches hold texts as bytes: each encoding has entries of its own.
  key += char('0' + font.GetEncoding());
  auto it = entries.find(key);
  if (it != entries.end()) return it->second;
  QFont f(face.empty() ? QGuiApplication::font().family() : FromPage(face, font.GetEncoding()));
  f.setPointSize(size);
  f.setBold(style.Contains(Platform::fsBold));
  f.setItalic(style.Contains(Platform::fsItalic));
  f.setUnderline(style.Contains(Platform::fsUnderline));
  f.setStrikeOut(style.Contains(Platform::fsStrikeOut));
  if (entries.size() >= kMaxEntries) entries.clear();  // live handles keep their own entry
  return entries.emplace(key, std::make_shared<TQtFontEntry>(f)).first->second;
}

const TQtFontEntry& EntryOf(const Platform::TFont& font) {
  // A type check rather than a cast: asked for every word measured, drawn and indexed.
  if (Platform::TFontHandle* handle = font.GetHandle(); handle && typeid(*handle) == typeid(TQtFontHandle))
    return *static_cast<TQtFontHandle*>(handle)->Entry;
  auto handle = std::make_unique<TQtFontHandle>(EntryFor(font));
  const TQtFontEntry& entry = *handle->Entry;
  font.SetHandle(std::move(handle));
  return entry;
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
  QString out;
  DecodeInto(bytes, out, Platform::teWindows1252);
  return out;
}

QString FromPage(std::string_view bytes, Platform::TTextEncoding encoding) {
  QString out;
  DecodeInto(bytes, out, encoding);
  return out;
}

std::string ToPage(const QString& text, Platform::TTextEncoding encoding) {
  if (encoding != Platform::teUtf8) return ToCp1252(text);
  std::string out;
  out.reserve(size_t(text.size()));
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
      c = QChar::surrogateToUcs4(char16_t(c), *p++);
    Platform::AppendUtf8(out, c);  // a lone surrogate as U+FFFD
  }
  return out;
}

std::string ToCp1252(const QString& text) {
  std::string out;
  out.reserve(size_t(text.size()));
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* end = p + text.size();
  while (p < end) {
    const char16_t c = *p++;
    if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
      ++p;  // one character outside the code page
      out += '?';
    } else {
      out += QChar::isSurrogate(c) ? '?' : EncodeUnit(c);
    }
  }
  return out;
}

const QFont& QFontOf(const Platform::TFont& font) {
  return EntryOf(font).Font;
}
const QFontMetrics& QFontMetricsOf(const Platform::TFont& font) {
  return EntryOf(font).Metrics;
}

QColor QColorOf(Platform::TColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

Platform::TColor TColorOf(const QColor& color) {
  const QColor rgb = color.toRgb();
  return Platform::TColor(rgb.red()) | Platform::TColor(rgb.green()) << 8 |
         Platform::TColor(rgb.blue()) << 16;
}

int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font) {
  // Decoded into one reused buffer; one that a long piece grew is given back.
  static QString scratch;
  DecodeInto(piece, scratch, font.GetEncoding());
  const int width = QFontMetricsOf(font).horizontalAdvance(scratch);
  if (scratch.capacity() > qsizetype(2 * TextPieceBytes)) scratch = QString();
  return width;
}

Platform::TPoint TQtTextMeasurer::TextExtent(std::string_view text, const Platform::TFont& font) {
  const TQtFontEntry& entry = EntryOf(font);
  const int height = entry.Metrics.height();
  if (text.empty()) return {0, height};
  const bool cacheable = text.size() <= kMaxCachedWordLength;
  const uint64_t hash = cacheable ? WordHash(text) : 0;
  if (cacheable) {
    MakeRoomForWidth();
    if (const int32_t* kept = entry.Widths.Find(text, hash, WordCaches().Widths)) return {*kept, height};
  }
  // Qt shapes a text whole: a text of megabytes would take seconds, hundreds of megabytes and
  // overflow its int width. Long texts are measured piece by piece and the sum is held to 32 bits.
  int64_t width = 0;
  for (size_t pos = 0, piece = 0; pos < text.size(); pos += piece) {
    piece = Platform::CharacterPiece(text, pos, TextPieceBytes, font.GetEncoding());
    width += PieceAdvance(text.substr(pos, piece), font);
  }
  const int32_t held = int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
  if (cacheable) {
    MakeRoomForWidth();
    entry.Widths.Young.Add(text, hash, held);
    ++WordCaches().Widths;
  }
  return {held, height};
}

const TPreparedText& StaticTextOf(std::string_view text, const Platform::TFont& font) {
  const TQtFontEntry& entry = EntryOf(font);
  MakeRoomForText();
  if (const TPreparedText* kept = entry.Texts.Find(text, WordCaches().Texts)) return *kept;
  TPreparedText prepared{QStaticText(FromPage(text, font.GetEncoding())), 0};
  prepared.Text.setTextFormat(Qt::PlainText);
  prepared.Text.prepare(QTransform(), entry.Font);
  if (font.GetEncoding() == Platform::teUtf8 &&
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    // A static text sits its baseline at its line's ascent, which a fallback face for another
    // script may raise; drawn text sits it at the font's own ascent.
    QTextLayout layout(prepared.Text.text(), entry.Font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) prepared.Top = entry.Metrics.ascent() - line.ascent();
  }
  ++WordCaches().Texts;
  return entry.Texts.Young.emplace(std::string(text), std::move(prepared)).first->second;
}

Platform::TInkOverhang TQtTextInk::Overhang(std::string_view text, const Platform::TFont& font,
                                            Platform::TPoint box) {
  const TQtFontEntry& entry = EntryOf(font);
  const TQtInk& ink = entry.Ink();
  // Glyphs are drawn with Qt's advances: under another measuring service the drawn text may be
  // wider than its box.
  TQtTextMeasurer& qt = QtTextMeasurer();
  const int64_t drawn = text.empty()                       ? 0
                        : &Platform::TextMeasurer() == &qt ? box.x
                                                           : qt.TextExtent(text, font).x;
  Platform::TInkOverhang o;
  o.Left = ink.Left;
  o.Top = std::max(0, -ink.Top);
  o.Right = int32_t(std::clamp<int64_t>(drawn + ink.Right - box.x, 0, INT32_MAX));
  o.Bottom = int32_t(std::clamp<int64_t>(int64_t(ink.Bottom) - box.y, 0, INT32_MAX));
  // Characters the face lacks come from a fallback face, whose glyphs the font's own tables do
  // not bound (and whose baseline the static text may move): a line's height more room on every
  // side.
  if (font.GetEncoding() == Platform::teUtf8 && !entry.CoversAll(text)) {
    const int32_t room = entry.Metrics.height();
    o.Left = Platform::SatAdd(o.Left, room);
    o.Top = Platform::SatAdd(o.Top, room);
    o.Right = Platform::SatAdd(o.Right, room);
    o.Bottom = Platform::SatAdd(o.Bottom, room);
  }
  return o;
}

bool TQtTextInk::FontOverhang(const Platform::TFont& font, int32_t boxHeight, Platform::TInkOverhang& bound) {
  // Another service measures other advances than Qt draws, and a UTF-8 text may need a fallback
  // face: then the text itself decides.
  if (&Platform::TextMeasurer() != &QtTextMeasurer() || font.GetEncoding() == Platform::teUtf8) return false;
  const TQtInk& ink = EntryOf(font).Ink();
  // As Overhang with the drawn width equal to the box's; an empty text draws nothing further right.
  bound.Left = ink.Left;
  bound.Top = std::max(0, -ink.Top);
  bound.Right = std::max(0, ink.Right);
  bound.Bottom = int32_t(std::clamp<int64_t>(int64_t(ink.Bottom) - boxHeight, 0, INT32_MAX));
  return true;
}

TQtTextMeasurer& QtTextMeasurer() {
  static TQtTextMeasurer measurer;
  return measurer;
}

TQtTextInk& QtTextInk() {
  static TQtTextInk ink;
  return ink;
}

void InstallQtTextMeasurer() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw Platform::Exception("Qt text measuring needs a QGuiApplication");
  TQtTextMeasurer& measurer = QtTextMeasurer();
  if (&Platform::TextMeasurer() != &measurer) Platform::SetTextMeasurer(&measurer);
  Platform::SetTextInk(&QtTextInk());
}

}  // namespace QuireQt
