/*
 * Fills the registry first, then makes one widget description per palette entry, with the
 * collection as its Qt parent.
 */
#include "design/DesignerPlugin.h"

#include "design/DesignerWidgets.h"
#include "design/QuireReg.h"

namespace QuireReg {

// --- TDesignerCollection --------------------------------------------------------------------

TDesignerCollection::TDesignerCollection(QObject* parent) : QObject(parent) {
  Register();
  for (const TPaletteEntry& entry : Registry().Palette()) Widgets.push_back(new TDesignerWidget(entry, this));
}

}  // namespace QuireReg
