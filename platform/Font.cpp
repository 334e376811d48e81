#include "platform/Font.h"

#include <utility>

namespace Platform {

// A backend's handle describes the font as it was: any change drops it.

void TFont::SetName(std::string name) {
  if (name == Name) return;
  Name = std::move(name);
  Handle.reset();
}

void TFont::SetSize(int32_t size) {
  if (size == Size) return;
  Size = size;
  Handle.reset();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == Style) return;
  Style = style;
  Handle.reset();
}

void TFont::SetColor(TColor color) {
  if (color == Color) return;
  Color = color;
  Handle.reset();
}

void TFont::SetEncoding(TTextEncoding encoding) {
  if (encoding == Encoding) return;
  Encoding = encoding;
  Handle.reset();
}

void TFont::Assign(const TFont& source) {
  // Painting assigns the same font over and over; keep the handle then.
  if (&source == this || (source.Size == Size && source.Style == Style && source.Color == Color &&
                          source.Encoding == Encoding && source.Name == Name))
    return;
  Name = source.Name;
  Size = source.Size;
  Style = source.Style;
  Color = source.Color;
  Encoding = source.Encoding;
  Handle.reset();
}

}  // namespace Platform
