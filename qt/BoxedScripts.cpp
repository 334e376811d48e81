#include "qt/BoxedScripts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QThread>
#include <QVarLengthArray>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "qt/FontTables.h"

#if defined(__linux__) && __has_include(<fontconfig/fontconfig.h>)
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#define VELLUM_FONT_LIST 1
#endif

namespace QuireQt {
namespace {

// The scripts Qt gives only to a face whose GSUB names them (or that has AAT tables), with the
// first three letters of every OpenType tag that names each (old and new Indic tags alike).
struct TLaidOutScript {
  QChar::Script Script;
  const char* Tags[2];
};
constexpr TLaidOutScript kLaidOutScripts[] = {
    {QChar::Script_Syriac, {"syr", nullptr}},     {QChar::Script_Thaana, {"tha", nullptr}},
    {QChar::Script_Devanagari, {"dev", nullptr}}, {QChar::Script_Bengali, {"ben", "bng"}},
    {QChar::Script_Gurmukhi, {"gur", nullptr}},   {QChar::Script_Gujarati, {"guj", "gjr"}},
    {QChar::Script_Oriya, {"ory", nullptr}},      {QChar::Script_Tamil, {"tam", "tml"}},
    {QChar::Script_Telugu, {"tel", nullptr}},     {QChar::Script_Kannada, {"kna", "knd"}},
    {QChar::Script_Malayalam, {"mly", "mlm"}},    {QChar::Script_Sinhala, {"sin", "snh"}},
    {QChar::Script_Khmer, {"khm", nullptr}},      {QChar::Script_Nko, {"nko", nullptr}},
};

// Exactly `size` bytes of the file at `at`, else none.
TFontTable ReadAt(QFile& file, qint64 at, qint64 size) {
  if (!file.seek(at)) return {};
  QByteArray bytes = file.read(size);
  return bytes.size() == size ? TFontTable(std::move(bytes)) : TFontTable();
}

// What one installed face may lay out: the three-letter stems of its GSUB script tags, or
// everything when it has AAT tables or cannot be read.
struct TFaceLayout {
  bool Anything = false;
  QSet<QByteArray> Stems;
};

void ReadFace(const QString& path, int index, bool sfntFormat, TFaceLayout& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    out.Anything = true;
    return;
  }
  qint64 face = 0;
  TFontTable head = ReadAt(file, 0, 12);
  if (head.U32(0) == 0x74746366) {  // 'ttcf'
    const TFontTable offset = ReadAt(file, 12 + 4 * qint64(index), 4);
    face = offset.Empty() ? -1 : qint64(offset.U32(0));
    head = face < 0 ? TFontTable() : ReadAt(file, face, 12);
  }
  const uint32_t version = head.U32(0);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) {  // 1.0, 'OTTO', 'true'
    // Only a face of OpenType's container can hold layout; any other of that format is not understood.
    out.Anything = out.Anything || sfntFormat || head.Empty();
    return;
  }
  const int tables = head.U16(4);
  const TFontTable records = ReadAt(file, face + 12, 16 * qint64(tables));
  if (records.Empty() && tables > 0) {
    out.Anything = true;
    return;
  }
  for (int i = 0; i < tables; ++i) {
    const uint32_t tag = records.U32(16 * size_t(i));
    if (tag == 0x6D6F7274 || tag == 0x6D6F7278) {  // 'mort', 'morx': Qt takes these for any script
      out.Anything = true;
      return;
    }
    if (tag != 0x47535542) continue;  // 'GSUB'
    const qint64 gsub = records.U32(16 * size_t(i) + 8);
    const TFontTable header = ReadAt(file, gsub, 6);
    const qint64 list = gsub + header.U16(4);
    const int scripts = ReadAt(file, list, 2).U16(0);
    const TFontTable tags = ReadAt(file, list + 2, 6 * qint64(scripts));
    if (header.Empty() || (scripts > 0 && tags.Empty())) {
      out.Anything = true;
      return;
    }
    for (int s = 0; s < scripts; ++s) out.Stems.insert(tags.Slice(6 * size_t(s), 3).toLower());
  }
}

#if VELLUM_FONT_LIST
// A function of the fontconfig already in the process, or null.
template <typename F>
struct TLoaded {
  explicit TLoaded(const char* name) : Fn(reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name))) {}
  explicit operator bool() const { return Fn != nullptr; }
  template <typename... A>
  auto operator()(A... a) const {
    return Fn(a...);
  }
  F Fn;
};
#endif

// Found once: which of the scripts above no installed face lays out.
struct TBoxedScripts {
  QSet<int> Boxed;
  TBoxedScripts() {
#if VELLUM_FONT_LIST
    // The list Qt's own font database is read from, through the fontconfig Qt has loaded (not
    // linked here: where Qt does not use it, nothing is known and Qt measures as before).
    TLoaded<decltype(&FcPatternCreate)> patternCreate("FcPatternCreate");
    TLoaded<decltype(&FcPatternDestroy)> patternDestroy("FcPatternDestroy");
    TLoaded<FcObjectSet* (*)(const char*, ...)> objectSetBuild("FcObjectSetBuild");
    TLoaded<decltype(&FcObjectSetDestroy)> objectSetDestroy("FcObjectSetDestroy");
    TLoaded<decltype(&FcFontList)> fontList("FcFontList");
    TLoaded<decltype(&FcFontSetDestroy)> fontSetDestroy("FcFontSetDestroy");
    TLoaded<decltype(&FcPatternGetString)> getString("FcPatternGetString");
    TLoaded<decltype(&FcPatternGetInteger)> getInteger("FcPatternGetInteger");
    if (!patternCreate || !patternDestroy || !objectSetBuild || !objectSetDestroy || !fontList ||
        !fontSetDestroy || !getString || !getInteger)
      return;
    FcPattern* pattern = patternCreate();
    FcObjectSet* objects = objectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_FAMILY, nullptr);
    FcFontSet* fonts = pattern && objects ? fontList(nullptr, pattern, objects) : nullptr;
    if (objects) objectSetDestroy(objects);
    if (pattern) patternDestroy(pattern);
    if (!fonts) return;
    TFaceLayout layout;
    QSet<QString> families;
    for (int i = 0; i < fonts->nfont && !layout.Anything; ++i) {
      FcPattern* font = fonts->fonts[i];
      FcChar8* file = nullptr;
      int index = 0;
      FcChar8* format = nullptr;
      FcChar8* family = nullptr;
      for (int f = 0; getString(font, FC_FAMILY, f, &family) == FcResultMatch; ++f)
        families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
      if (getString(font, FC_FILE, 0, &file) != FcResultMatch) {
        layout.Anything = true;
        break;
      }
      getInteger(font, FC_INDEX, 0, &index);
      getString(font, FC_FONTFORMAT, 0, &format);
      const QByteArray kind = format ? QByteArray(reinterpret_cast<const char*>(format)) : QByteArray();
      ReadFace(QString::fromUtf8(reinterpret_cast<const char*>(file)), index & 0xFFFF,
               kind.isEmpty() || kind == "TrueType" || kind == "CFF", layout);
    }
    fontSetDestroy(fonts);
    // Qt must know no face that this list does not hold (another font database, a font added
    // from memory). It names fontconfig's three generic families itself; they are faces listed here.
    for (const char* generic : {"Serif", "Sans Serif", "Monospace"})
      families.insert(QString::fromLatin1(generic));
    for (const QString& family : QFontDatabase::families())
      if (!families.contains(family)) return;
    if (layout.Anything) return;
    for (const TLaidOutScript& s : kLaidOutScripts) {
      bool laidOut = false;
      for (const char* stem : s.Tags)
        if (stem && layout.Stems.contains(QByteArray(stem))) laidOut = true;
      if (!laidOut) Boxed.insert(int(s.Script));
    }
#endif
  }
};

void Put16(QByteArray& b, uint16_t v) {
  b.append(char(v >> 8));
  b.append(char(v & 0xFF));
}
void Put32(QByteArray& b, uint32_t v) {
  Put16(b, uint16_t(v >> 16));
  Put16(b, uint16_t(v & 0xFFFF));
}

// A face of one empty glyph, one em wide, for every character and no layout tables: HarfBuzz
// shapes a text in it into the same glyphs as into Qt's box engine (which also has every
// character and no tables), so its advance counts the boxes.
QByteArray EvenFaceBytes() {
  constexpr uint16_t kEm = 1024;
  QByteArray cmap;  // one many-to-one group: U+0000..U+10FFFF to glyph 1
  for (uint16_t v : {0, 1, 3, 10}) Put16(cmap, v);
  Put32(cmap, 12);
  Put16(cmap, 13);
  Put16(cmap, 0);
  for (uint32_t v : {28u, 0u, 1u, 0u, 0x10FFFFu, 1u}) Put32(cmap, v);
  QByteArray head;
  for (uint32_t v : {0x00010000u, 0x00010000u, 0u, 0x5F0F3CF5u}) Put32(head, v);
  Put16(head, 0);
  Put16(head, kEm);
  for (int i = 0; i < 4; ++i) Put32(head, 0);  // created, modified
  for (uint16_t v :
       {uint16_t(0), uint16_t(0), kEm, kEm, uint16_t(0), uint16_t(8), uint16_t(2), uint16_t(0), uint16_t(0)})
    Put16(head, v);  // bounds, style, smallest size, direction, short offsets, glyph format
  QByteArray hhea;
  Put32(hhea, 0x00010000);
  for (uint16_t v : {kEm, uint16_t(0), uint16_t(0), kEm, uint16_t(0), uint16_t(0), kEm, uint16_t(1)})
    Put16(hhea, v);
  for (int i = 0; i < 7; ++i) Put16(hhea, 0);
  Put16(hhea, 2);  // both glyphs carry an advance
  QByteArray hmtx;
  for (uint16_t v : {kEm, uint16_t(0), kEm, uint16_t(0)}) Put16(hmtx, v);
  QByteArray loca;  // two empty outlines
  for (int i = 0; i < 3; ++i) Put16(loca, 0);
  QByteArray maxp;
  Put32(maxp, 0x00010000);
  Put16(maxp, 2);
  for (int i = 0; i < 13; ++i) Put16(maxp, 0);
  QByteArray post;
  Put32(post, 0x00030000);
  for (int i = 0; i < 7; ++i) Put32(post, 0);
  const std::pair<const char*, QByteArray> tables[] = {{"cmap", cmap}, {"glyf", QByteArray()}, {"head", head},
                                                       {"hhea", hhea}, {"hmtx", hmtx},         {"loca", loca},
                                                       {"maxp", maxp}, {"post", post}};
  constexpr uint16_t kTables = 8;
  QByteArray out;
  Put32(out, 0x00010000);
  for (uint16_t v : {kTables, uint16_t(128), uint16_t(3), uint16_t(0)}) Put16(out, v);
  QByteArray body;
  const uint32_t start = 12 + 16 * kTables;
  for (const auto& [tag, data] : tables) {
    out.append(tag, 4);
    Put32(out, 0);
    Put32(out, start + uint32_t(body.size()));
    Put32(out, uint32_t(data.size()));
    body += data;
    while (body.size() % 4) body.append('\0');
  }
  return out + body;
}

// The advance of one item in boxes of one pixel each, as a count.
bool BoxesIn(const QString& item, qint64& boxes) {
  constexpr int kPixels = 64;
  // Kept for the application's thread until the application ends (its engine must go before Qt's
  // font caches do); another thread makes its own each time.
  static QRawFont* kept = nullptr;
  const bool main =
      QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  if (main && !kept) {
    kept = new QRawFont(EvenFaceBytes(), kPixels);
    qAddPostRoutine([] {
      delete kept;
      kept = nullptr;
    });
  }
  const QRawFont even = main ? *kept : QRawFont(EvenFaceBytes(), kPixels);
  if (!even.isValid()) return false;
  // A line shows a soft hyphen at its end, the measuring does not. (A letter of another script
  // after it would keep the end away, but Qt's layout in a raw font keeps a reference to the
  // engine of every script but the last one it meets.)
  if (item.endsWith(QChar::SoftHyphen)) return false;
  QTextLayout layout(item);
  layout.setRawFont(even);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return false;
  const qreal advance = line.horizontalAdvance();
  boxes = qint64(std::llround(advance / kPixels));
  return advance == qreal(boxes * kPixels);
}

// Characters Qt lays out apart (tabs, objects, breaks) or in another direction.
bool Unfollowed(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirWS:
      return true;
    default:
      break;
  }
  const QChar::Category category = QChar::category(c);
  return category == QChar::Other_Control || category == QChar::Separator_Space ||
         category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c == 0xFFFC;
}

bool LaidOutScript(int script) {
  for (const TLaidOutScript& s : kLaidOutScripts)
    if (int(s.Script) == script) return true;
  return false;
}

}  // namespace

bool DrawnAsBoxes(QChar::Script script) {
  if (!LaidOutScript(int(script))) return false;
  // Read again after the application adds or removes a font (a face for the script may come).
  static std::optional<TBoxedScripts> scripts;
  static bool watched = false;
  if (!watched && qGuiApp) {
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { scripts.reset(); });
    watched = true;
  }
  if (!scripts) scripts.emplace();
  return scripts->Boxed.contains(int(script));
}

bool BoxedAdvance(const QString& text, const QFont& font, int& width) {
  // Qt cuts a text into items of one script each, a run of another script starting at its first
  // character that is neither common, inherited nor a combining mark; common characters before
  // the first script take that script.
  constexpr qsizetype kMaxItem = 4096;  // Qt cuts longer runs
  if (text.size() >= kMaxItem) return false;
  struct TItem {
    qsizetype Start;
    int Script;
  };
  QVarLengthArray<TItem, 8> items;
  int script = QChar::Script_Common;
  bool boxed = false;
  const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0, n = text.size(); i < n;) {
    const qsizetype at = i;
    char32_t c = units[i++];
    if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(units[i]))
      c = QChar::surrogateToUcs4(char16_t(c), units[i++]);
    if (Unfollowed(c)) return false;
    const int next = QChar::script(c);
    if (next == script || next <= QChar::Script_Common) continue;
    if (script <= QChar::Script_Common) {
      script = next;
      if (items.isEmpty()) items.append({0, script});
      items.back().Script = script;
      continue;
    }
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
      continue;
    items.append({at, next});
    script = next;
  }
  if (items.isEmpty()) return false;
  for (const TItem& item : items) boxed = boxed || DrawnAsBoxes(QChar::Script(item.Script));
  if (!boxed) return false;
  // A box is as wide as the pixel size Qt resolved the font to.
  const int pixelSize = QFontInfo(font).pixelSize();
  if (pixelSize <= 0) return false;
  // The items' advances in 26.6 fixed point, summed and rounded as Qt does.
  qint64 fixed = 0;
  const QFontMetricsF metrics(font);
  for (qsizetype k = 0; k < items.size(); ++k) {
    const qsizetype end = k + 1 < items.size() ? items[k + 1].Start : text.size();
    const QString part = text.mid(items[k].Start, end - items[k].Start);
    if (DrawnAsBoxes(QChar::Script(items[k].Script))) {
      qint64 boxes = 0;
      if (!BoxesIn(part, boxes)) return false;
      fixed += boxes * pixelSize * 64;
    } else {
      fixed += std::llround(metrics.horizontalAdvance(part) * 64);
    }
  }
  width = int(((fixed + 32) & ~qint64(63)) >> 6);
  return true;
}

TBoxLine BoxLineOf(const QFont& font) {
  const int pixelSize = QFontInfo(font).pixelSize();
  // A box is as high as its size, sits on the baseline, and leads by 0.15 of it in 26.6 fixed
  // point (0.15 held to 9/64), rounded up to a pixel.
  const qint64 leading = (qint64(pixelSize) * 9 + 63) / 64;
  return {qreal(pixelSize), 0, qreal(leading)};
}

}  // namespace QuireQt
