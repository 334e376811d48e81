#include "view/Package.h"

// A static Quire5 links the compiled resources only when something refers to them.
static void InitQuire5Resources() {
  Q_INIT_RESOURCE(Quire5);
}

namespace Quire {

const char* PackageDescription() {
  return "amber-loom Vellum";
}

QImage PaletteImage() {
  static const bool resourcesReady = (InitQuire5Resources(), true);
  (void)resourcesReady;
  return QImage(QString::fromLatin1(PaletteImageResource));
}

}  // namespace Quire
