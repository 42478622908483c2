#pragma once

#include <QList>

namespace reports {

// One printed column of a page: the width its report kind gives it, the width its texts on
// this page need (the widest with the room up to the next column's line), and whether it
// holds figures (widgets/Figures.h), which are never cut.
struct PageColumn {
    int width = 0;
    int need = 0;
    bool figure = false;
};

// The narrowest a text column is made to give room to figures, in twips.
inline constexpr int NarrowestText = 400;

// The widths a page draws its columns at. A figure column whose figures do not fit takes
// the room it lacks from the text columns, the widest first: first what their texts on the
// page leave unused, then from the texts themselves, down to NarrowestText. The widths add
// up to the kind's, so the page keeps its layout; a figure still wider is printed smaller.
QList<int> fitFigures(const QList<PageColumn> &columns);

} // namespace reports
