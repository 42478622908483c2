#pragma once

#include "platform/Convert.h"

#include <QDate>

#include <optional>

class FlexGrid;

namespace dao {
class Database;
}

// Showing the stock lists in a result grid, the same way in every window that shows them.
namespace queries {

struct LotCondition;
struct ReagentList;

// The lots of the condition filled in as the statement steps, for lists of any size, with
// the lot-list widths (the key column hidden).
void showLots(FlexGrid &grid, dao::Database &db, const LotCondition &condition);
// The same, and the total of the amounts, each counted as shown; nothing when the total
// passes the money range, every lot being shown all the same.
std::optional<platform::convert::Currency> showLotsTotalled(FlexGrid &grid, dao::Database &db,
                                                            const LotCondition &condition);
// Red text for the rows of expired lots, blue for lots expiring within days: a rule on
// each row's expiry, so it holds for any number of lots and follows a row that is sorted.
void colourLots(FlexGrid &grid, const QDate &today, int days);
// The qualifying reagents with the per-reagent widths; a reset grid when reagents were
// judged and none qualified. The number of data rows shown.
int showReagents(FlexGrid &grid, const ReagentList &list);

} // namespace queries
