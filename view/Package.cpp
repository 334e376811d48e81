#include "view/Package.h"

namespace Quire {

const char* PackageDescription() {
  return "amber-loom Vellum";
}

QImage PaletteImage() {
  return QImage(QString::fromLatin1(PaletteImageResource));
}

}  // namespace Quire
