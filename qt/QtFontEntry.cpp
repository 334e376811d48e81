#include "qt/QtFontEntry.h"

#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "platform/Encoding.h"
#include "platform/Strings.h"
#include "qt/FontTables.h"
#include "qt/QtText.h"

namespace QuireQt {
namespace {

// The laid-out forms of short words are bounded over all entries (see WordCache.h).
constexpr size_t kMaxCachedTexts = size_t(1) << 14;

struct TTextCaches {
  std::unordered_set<const TQtFontEntry*> Live;
  size_t Young = 0;  // words in the newer generations
};
TTextCaches& TextCaches() {
  static auto* caches = new TTextCaches;  // outlives the entries destroyed at exit
  return *caches;
}

// From the face's own tables (the bounding box of all its glyphs, the smallest side bearings);
// a face without them gets a margin of its whole size each way. Two pixels more on every side
// for hinting and antialiasing, and room for the slant and the thickening Qt adds when it makes
// up an italic or bold the face does not have.
TQtInk InkOf(const QFont& font, const QFontMetrics& metrics, const QRawFont& raw) {
  const double px = raw.isValid() ? raw.pixelSize() : double(metrics.height());
  const TFaceExtremes face = FaceExtremesOf(raw);
  double left, right, above, below;
  if (face.UnitsPerEm > 0) {
    const double scale = px / face.UnitsPerEm;
    left = std::max(0, -std::min<int>(face.MinLeftSideBearing, face.XMin)) * scale;
    right = std::max(0, -int(face.MinRightSideBearing)) * scale;
    above = std::max(0, int(face.YMax)) * scale;
    below = std::max(0, -int(face.YMin)) * scale;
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

}  // namespace

void MakeRoomForTexts() {
  TTextCaches& caches = TextCaches();
  MakeRoom(
      caches.Live, [](const TQtFontEntry* e) -> TAgedWords<TPreparedText>& { return e->Texts; }, caches.Young,
      kMaxCachedTexts);
}

TQtFontEntry::TQtFontEntry(const QFont& font) : Font(font), Metrics(Font) {
  TextCaches().Live.insert(this);
}

TQtFontEntry::~TQtFontEntry() {
  TTextCaches& caches = TextCaches();
  caches.Live.erase(this);
  caches.Young -= Texts.Young.size();
}

const QRawFont& TQtFontEntry::Raw() const {
  if (!RawKnown) {
    RawFont = QRawFont::fromFont(Font);
    RawKnown = true;
  }
  return RawFont;
}

const TQtInk& TQtFontEntry::Ink() const {
  if (!InkKnown) {
    InkBounds = InkOf(Font, Metrics, Raw());
    InkKnown = true;
  }
  return InkBounds;
}

bool TQtFontEntry::CoversAll(std::string_view text) const {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      ++p;
      continue;
    }
    char32_t c;
    if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F);  // most accents
      p += 2;
    } else {
      c = Platform::DecodeUtf8(p, end);
    }
    if (c < CoveredLow.size()) {
      uint8_t& known = CoveredLow[c];
      if (known == 0) known = Raw().isValid() && Raw().supportsCharacter(uint(c)) ? 1 : 2;
      if (known == 2) return false;
      continue;
    }
    auto [it, added] = Covered.try_emplace(c, false);
    if (added) it->second = Raw().isValid() && Raw().supportsCharacter(uint(c));
    if (!it->second) return false;
  }
  return true;
}

bool TQtFontEntry::CoversLatin1() const {
  if (Latin1Covered < 0) {
    std::string letters;
    for (char32_t c = 0xA0; c <= 0xFF; ++c) Platform::AppendUtf8(letters, c);
    Latin1Covered = CoversAll(letters) ? 1 : 0;
  }
  return Latin1Covered == 1;
}

const TPreparedText& TQtFontEntry::Prepared(std::string_view text, Platform::TTextEncoding encoding) const {
  MakeRoomForTexts();
  TTextCaches& caches = TextCaches();
  if (const TPreparedText* kept = Texts.Find(text, caches.Young)) return *kept;
  TPreparedText prepared{QStaticText(FromPage(text, encoding)), 0};
  prepared.Text.setTextFormat(Qt::PlainText);
  prepared.Text.prepare(QTransform(), Font);
  if (encoding == Platform::teUtf8 &&
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    // A static text sits its baseline at its line's ascent, which a fallback face for another
    // script may raise; drawn text sits it at the font's own ascent.
    QTextLayout layout(prepared.Text.text(), Font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) prepared.Top = Metrics.ascent() - line.ascent();
  }
  ++caches.Young;
  return Texts.Young.emplace(std::string(text), std::move(prepared)).first->second;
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

const QFont& QFontOf(const Platform::TFont& font) {
  return EntryOf(font).Font;
}

const QFontMetrics& QFontMetricsOf(const Platform::TFont& font) {
  return EntryOf(font).Metrics;
}

const TPreparedText& StaticTextOf(std::string_view text, const Platform::TFont& font) {
  return EntryOf(font).Prepared(text, font.GetEncoding());
}

}  // namespace QuireQt
