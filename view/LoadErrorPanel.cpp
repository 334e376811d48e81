/*
 * Draws the panel from the back forward, placing the detail by the height the wrapped message
 * really took.
 */
#include "view/LoadErrorPanel.h"

#include <QPainter>

namespace Quire {

void TLoadErrorPanel::Paint(QPainter& painter, const QRect& area, const QFont& font, const QString& message,
                            const QString& detail) {
  painter.save();
  painter.fillRect(area, QColor::fromRgb(Background));
  painter.setPen(QColor::fromRgb(Border));
  // drawRect reaches one pixel past the given size, so a 200-pixel area is outlined as 199.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  const QRect text = area.adjusted(Margin, Margin, -Margin, -Margin);
  if (text.isValid()) {
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor::fromRgb(MessageColor));
    QRect used;
    painter.drawText(text, flags, message, &used);
    if (!detail.isEmpty()) {
      QRect rest = text;
      // A message ending at row 27 puts the detail at 27 + 1 + 4 = 32.
      rest.setTop(used.bottom() + 1 + Margin / 2);
      painter.setFont(font);
      painter.setPen(QColor::fromRgb(DetailColor));
      if (rest.isValid()) painter.drawText(rest, flags, detail);
    }
  }
  painter.restore();
}

}  // namespace Quire
