// Scripts that Qt shapes only through a face's OpenType layout. Where no installed face holds that
// layout, Qt draws the script's characters as boxes one pixel size wide, but only after trying
// every installed family for it: tens of milliseconds for each font that meets the script. What
// follows gives the same widths and lines without that search.
#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <QtGlobal>

namespace QuireQt {

// True when every font draws `script` as boxes: Qt needs OpenType layout for it and no installed
// face has any (read once per process from the faces' own tables; false where that cannot be known).
bool DrawnAsBoxes(QChar::Script script);

// Qt's horizontal advance of `text` in `font` when part of it is drawn as boxes. False when no
// part is, or when the text holds what this does not follow (right-to-left text, white space,
// controls): then Qt must measure it.
bool BoxedAdvance(const QString& text, const QFont& font, int& width);

// The line a box of `font` makes in Qt's text layout.
struct TBoxLine {
  qreal Ascent, Descent, Leading;
};
TBoxLine BoxLineOf(const QFont& font);

}  // namespace QuireQt
