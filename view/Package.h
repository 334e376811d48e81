// What the runtime library says about itself: its description and the component's palette
// image (the Qt resource ":/TVELLUM").
#pragma once

#include <QImage>
#include <QString>

#include "platform/Export.h"

namespace Quire {

// "amber-loom Vellum".
VELLUM_EXPORT const char* PackageDescription();
// The resource path of the palette image.
inline constexpr const char* PaletteImageResource = ":/TVELLUM";
VELLUM_EXPORT QImage PaletteImage();

}  // namespace Quire
