// Text and colour at the Qt edge: page bytes (Windows-1252 or UTF-8) <-> QString, TColor <-> QColor.
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/Types.h"

namespace QuireQt {

// Every byte becomes one character; the five bytes Windows-1252 leaves undefined become the
// code points of the same number, so that any byte string survives a round trip.
QString FromCp1252(std::string_view bytes);
// One byte per character; a character Windows-1252 cannot hold (a surrogate pair counts as one)
// becomes "?".
std::string ToCp1252(const QString& text);

// The same for a page's encoding: in UTF-8 every bad byte sequence becomes one U+FFFD (as the
// engine counts it), and every QString survives the way back (a lone surrogate as U+FFFD).
QString FromPage(std::string_view bytes, Platform::TTextEncoding encoding);
std::string ToPage(const QString& text, Platform::TTextEncoding encoding);
// FromPage into a buffer the caller reuses.
void FromPageInto(std::string_view bytes, Platform::TTextEncoding encoding, QString& out);

// TColor (0x00BBGGRR; a high byte is ignored) <-> QColor.
QColor QColorOf(Platform::TColor color);
Platform::TColor TColorOf(const QColor& color);

}  // namespace QuireQt
