// A face's own tables, read from its bytes (big-endian, every read held to the table's bounds).
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace QuireQt {

// One table of a face. Reads past its end give 0, so a truncated table reads as an empty one
// and callers check Has() where a zero would mislead.
class TFontTable {
 public:
  TFontTable() = default;
  TFontTable(const QRawFont& raw, const char* tag);
  // Bytes read elsewhere (a face's file), read as a table is.
  explicit TFontTable(QByteArray bytes) : Bytes(std::move(bytes)) {}

  bool Empty() const { return Bytes.isEmpty(); }
  bool Has(size_t offset, size_t size) const { return offset <= Size() && size <= Size() - offset; }
  size_t Size() const { return size_t(Bytes.size()); }
  uint16_t U16(size_t offset) const;
  int16_t S16(size_t offset) const { return int16_t(U16(offset)); }
  uint32_t U32(size_t offset) const { return uint32_t(U16(offset)) << 16 | U16(offset + 2); }
  // `size` bytes from `offset` on, fewer at the end.
  QByteArray Slice(size_t offset, size_t size) const { return Bytes.mid(qsizetype(offset), qsizetype(size)); }

 private:
  QByteArray Bytes;
};

// What the face's header tables say of every glyph, in font units.
struct TFaceExtremes {
  uint16_t UnitsPerEm = 0;               // 0 when the face has no usable head and hhea tables
  int16_t XMin = 0, YMin = 0, YMax = 0;  // the bounding box of all glyphs
  int16_t MinLeftSideBearing = 0, MinRightSideBearing = 0;
};
TFaceExtremes FaceExtremesOf(const QRawFont& raw);

}  // namespace QuireQt
