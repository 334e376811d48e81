/*
 * Fetches a face's tables from Qt, reads big-endian numbers out of their bytes, and gathers the
 * header values that bound the face's glyphs.
 */
#include "qt/FontTables.h"

namespace QuireQt {
namespace {

// 'head': the font header.
namespace head {
constexpr size_t UnitsPerEm = 18;
constexpr size_t XMin = 36;
constexpr size_t YMin = 38;
constexpr size_t YMax = 42;
constexpr size_t Size = 54;
}  // namespace head

// 'hhea': the horizontal header.
namespace hhea {
constexpr size_t MinLeftSideBearing = 12;
constexpr size_t MinRightSideBearing = 14;
constexpr size_t Size = 36;
}  // namespace hhea

}  // namespace

TFontTable::TFontTable(const QRawFont& raw, const char* tag)
    : Bytes(raw.isValid() ? raw.fontTable(tag) : QByteArray()) {}

uint16_t TFontTable::U16(size_t offset) const {
  if (!Has(offset, 2)) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes.constData()) + offset;
  // The bytes must be unsigned: 0x03 0xE8 gives 3 << 8 | 232 = 1000, while a signed 0xE8 would
  // extend its sign over the high byte.
  return uint16_t(p[0] << 8 | p[1]);
}

TFaceExtremes FaceExtremesOf(const QRawFont& raw) {
  TFaceExtremes e;
  const TFontTable headTable(raw, "head");
  const TFontTable hheaTable(raw, "hhea");
  // Both tables must be whole before a value is taken; otherwise UnitsPerEm stays 0, which a
  // caller must test before dividing by it.
  if (!headTable.Has(0, head::Size) || !hheaTable.Has(0, hhea::Size)) return e;
  e.UnitsPerEm = headTable.U16(head::UnitsPerEm);
  e.XMin = headTable.S16(head::XMin);
  e.YMin = headTable.S16(head::YMin);
  e.YMax = headTable.S16(head::YMax);
  e.MinLeftSideBearing = hheaTable.S16(hhea::MinLeftSideBearing);
  e.MinRightSideBearing = hheaTable.S16(hhea::MinRightSideBearing);
  return e;
}

}  // namespace QuireQt
