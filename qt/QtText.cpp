/*
 * Converts page bytes to QString and back, and packs colours between TColor and QColor.
 * FromPageInto does all the decoding, into the caller's string, and the functions that return a
 * QString wrap it. ToPage encodes UTF-8 itself and leaves other encodings to ToCp1252.
 */
#include "qt/QtText.h"

#include <QChar>

#include "platform/Encoding.h"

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
  // U+0080 to U+009F must go through the table, since most of those bytes stand for other
  // characters: U+0081 is found at index 1 and gives 0x81 back, while U+0080 is not there and
  // becomes "?".
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return char(0x80 + i);
  return '?';
}

}  // namespace

void FromPageInto(std::string_view bytes, Platform::TTextEncoding encoding, QString& out) {
  out.resize(qsizetype(bytes.size()));
  // Taken after the resize, which may move the buffer.
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  if (encoding == Platform::teUtf8) {
    // A word as one string, so that Qt shapes it whole; never more units than bytes.
    out.resize(qsizetype(Platform::DecodeToUtf16(bytes, encoding, d)));
    return;
  }
  for (unsigned char b : bytes) *d++ = DecodeByte(b);
}

QString FromCp1252(std::string_view bytes) {
  QString out;
  FromPageInto(bytes, Platform::teWindows1252, out);
  return out;
}

QString FromPage(std::string_view bytes, Platform::TTextEncoding encoding) {
  QString out;
  FromPageInto(bytes, encoding, out);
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
    // The bound is tested before *p is read, so a high surrogate that ends the text stays alone;
    // D83D DE00 joins to U+1F600.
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

QColor QColorOf(Platform::TColor color) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

Platform::TColor TColorOf(const QColor& color) {
  // Alpha is dropped: opaque and half-transparent red both give 0x000000FF.
  const QColor rgb = color.toRgb();
  return Platform::TColor(rgb.red()) | Platform::TColor(rgb.green()) << 8 |
         Platform::TColor(rgb.blue()) << 16;
}

}  // namespace QuireQt
