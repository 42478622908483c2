#pragma once

#include <QByteArrayView>

// Figures are the numbers the grids and pages show: "1,234.50", "-3", "12345", "0.5". A
// figure is never cut where it is read, while a text may be. Digits are equally wide in the
// faces used, and a sign, separator or point about half a digit, so a figure's width is
// counted rather than measured: the widest of many is measured once.
namespace figures {

// The counted width of a figure, two for a digit and one for a sign, separator or point;
// 0 when the text is no figure (a date, a batch, a name). Inline: every cell of a fill
// passes through it.
inline int weight(QByteArrayView utf8)
{
    int weight = 0;
    bool digit = false;
    bool point = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        if (ch >= '0' && ch <= '9') {
            digit = true;
            weight += 2;
        } else if ((ch == '-' && i == 0) || (ch == ',' && !point)) {
            weight += 1;
        } else if (ch == '.' && !point) {
            point = true;
            weight += 1;
        } else {
            return 0;
        }
    }
    return digit ? weight : 0;
}

} // namespace figures
