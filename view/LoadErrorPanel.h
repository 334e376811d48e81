// What a view shows in place of a page that failed to load, when it is asked to (a form editor
// asks): the error's message and, under it, its detail, so the page's author sees why the page
// is missing instead of a page drawn without layout.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace Quire {

struct TLoadErrorPanel {
  // Fixed, not the palette's: the panel must stand out from any page and any style.
  static constexpr QRgb Background = 0xFFFFF4E5;
  static constexpr QRgb Border = 0xFFC62828;
  static constexpr QRgb MessageColor = 0xFFB71C1C;
  static constexpr QRgb DetailColor = 0xFF202020;
  static constexpr int Margin = 8;

  // Fills `area` and writes the message in bold, the detail below it, both wrapped at the
  // area's width; what does not fit is cut off at the bottom.
  static void Paint(QPainter& painter, const QRect& area, const QFont& font, const QString& message,
                    const QString& detail);
};

}  // namespace Quire
