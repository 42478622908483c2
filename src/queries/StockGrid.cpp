/*
 * Puts the stock lists into FlexGrid widgets. Lots are filled straight from the database statement
 * with the amount column formatted. They can also pass each shown amount to an AmountTotal.
 * colourLots adds a colour rule per row, keyed on the expiry column. Reagent lists come already
 * selected and are only placed and sized here.
 */
#include "StockGrid.h"

#include "StockLists.h"
#include "shell/ModDataGrid.h"
#include "stock/AmountTotal.h"
#include "widgets/FlexGrid.h"

namespace queries {

using platform::convert::Currency;

namespace {

// The amount column is written through platform::convert::standard, and amountWritten gets that
// same shown text, so a total adds the figures as displayed. An empty function is passed when no
// total is wanted.
void fillLots(FlexGrid &grid, dao::Database &db, const LotCondition &condition,
              std::function<void(const QString &text)> amountWritten)
{
    grid.Fill(db, lotListSql(condition), condition.params,
              {{LotAmountColumn, &platform::convert::standard, std::move(amountWritten)}});
    grid.setColWidths({LotWidths.begin(), LotWidths.end()});
}

} // namespace

void showLots(FlexGrid &grid, dao::Database &db, const LotCondition &condition)
{
    fillLots(grid, db, condition, {});
}

std::optional<Currency> showLotsTotalled(FlexGrid &grid, dao::Database &db, const LotCondition &condition)
{
    stock::AmountTotal total;
    // total is captured by reference; it outlives Fill, which calls the lambda while the grid
    // fills.
    fillLots(grid, db, condition, [&total](const QString &text) { total.add(text.toUtf8()); });
    return total.value();
}

void colourLots(FlexGrid &grid, const QDate &today, int days)
{
    grid.setForeColorRule(LotExpiryColumn, [today, days](QByteArrayView cell) {
        // Only the first 10 characters, a yyyy-MM-dd date, are parsed, so any time part is
        // ignored. A shorter or unreadable cell gives an invalid date, which expiryOf treats as
        // fresh (default colour).
        const QDate expiry = QDate::fromString(QString::fromUtf8(cell.first(qMin(cell.size(), qsizetype(10)))),
                                               Qt::ISODate);
        switch (expiryOf(expiry, today, days)) {
        case Expiry::Expired:
            return QColor(255, 0, 0);
        case Expiry::Expiring:
            return QColor(0, 0, 255);
        case Expiry::Fresh:
            break;
        }
        return QColor();
    });
}

int showReagents(FlexGrid &grid, const ReagentList &list)
{
    // The grid is reset and 0 returned only when reagents were judged and none qualified. An empty
    // list with nothing to judge goes through Fill like any other.
    if (list.candidates && list.rows.empty()) {
        ModData::ResetGrid(&grid);
        return 0;
    }
    grid.Fill(list.rows);
    grid.setColWidths({ReagentWidths.begin(), ReagentWidths.end()});
    return grid.Rows() - 1;
}

} // namespace queries
