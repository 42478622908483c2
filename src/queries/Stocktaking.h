#pragma once

#include "LedgerMoney.h"
#include "dao/Row.h"

#include <array>
#include <functional>
#include <vector>

class FlexGrid;

namespace dao {
class Database;
}

// The stocktaking list: for every reagent of the catalogue, or of one group, the quantity
// and amount at the start of the period, received, issued and scrapped in it, at its end
// and in stock now, with the average price of the lots; then the "合计：" row over the six
// amount columns. A disabled reagent without movement in the period and without a closing
// quantity is left out. Column 0 holds the reagent's key.
namespace queries {

inline const QString AllGroups = QStringLiteral("全部组别");
inline const QString StocktakingTitle = QStringLiteral("试剂盘点表");

// Every register line up to ?2 that the list is summed from: reagent, flag, whether it lies
// before ?1, quantity and unit price; StocktakingSumsSql hands the same fields to the list's
// sums inside the engine (Database::eachRow).
extern const QString StocktakingLinesSql;
extern const QString StocktakingSumsSql;

// The list as read at one moment: its reagents and the figures of each row shown, made
// into texts only as they are written into the grid, straight into its cells.
class StocktakingList {
public:
    // The header, the rows with the "合计：" row after them, and the columns' widths.
    void fill(FlexGrid &grid) const;

private:
    friend StocktakingList stocktaking(dao::Database &, const Period &, const QString &,
                                       const std::function<void(int, int)> &);
    // Columns 5 to 16 in cents, and the average price of the lots.
    struct Row {
        int reagent; // in m_reagents
        std::array<Currency, 12> figures;
        double averagePrice;
    };
    dao::Result m_reagents;
    std::vector<Row> m_rows;
    std::array<Currency, 6> m_totals{};
};

// progress(done, total) is called as the rows are summed.
StocktakingList stocktaking(dao::Database &db, const Period &period, const QString &group,
                            const std::function<void(int, int)> &progress = {});

} // namespace queries
