// What the runtime library says about itself: its description and the component's palette
// image (the Qt resource ":/TVELLUM").
#pragma once

#include <QImage>
#include <QString>

namespace Quire {

// "amber-loom Vellum".
const char* PackageDescription();
// The resource path of the palette image.
inline constexpr const char* PaletteImageResource = ":/TVELLUM";
QImage PaletteImage();

}  // namespace Quire
