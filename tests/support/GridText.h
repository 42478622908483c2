#pragma once

#include "widgets/Figures.h"
#include "widgets/FlexGrid.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QStyle>

#include <string>

// The room a cell of the grid gives its text: the column less the item view's text margins
// on both sides and the grid line.
inline int textRoom(const FlexGrid &g, int col)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return g.columnWidth(col) - 2 * margin - (g.showGrid() ? 1 : 0);
}

// Whether the grid draws the cell's text whole, measured in the grid's own font.
inline bool showsWhole(const FlexGrid &g, int row, int col)
{
    return !g.isColumnHidden(col) && QFontMetricsF(g.font()).horizontalAdvance(g.TextMatrix(row, col)) <= textRoom(g, col);
}

// The figures of the data rows that the grid cuts, as "row,col: text; ...", empty when none.
inline std::string cutFigures(const FlexGrid &g)
{
    QStringList cut;
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            if (!g.isColumnHidden(c) && figures::weight(g.TextMatrix(r, c).toUtf8()) > 0 && !showsWhole(g, r, c))
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(g.TextMatrix(r, c));
    return cut.join(QStringLiteral("; ")).toStdString();
}
