/*
 * Turns a row of the lot pick list into a ChosenLot and proposes the line's price, spinner bounds
 * and quantity for it, in one way for issue windows and another for the scrap window. Both ways
 * share the whole-unit rounding of the spinner's top.
 */
#include "LotTake.h"

#include "platform/Convert.h"

namespace issues {

using platform::convert::roundHalfEven;

namespace {

// The spinner's top: the lot's whole units, a half to the even neighbour, at least 1.
int wholeUnits(double quantity)
{
    // Example: 2.5 gives 2, 3.5 gives 4, 0.4 gives 1.
    return quantity < 1 ? 1 : static_cast<int>(roundHalfEven(quantity));
}

} // namespace

ChosenLot chosenLotOf(const QStringList &row)
{
    ChosenLot lot;
    // Columns 2, 4, 7, 8 and 14 are not read; a missing column or unreadable number gives 0 or
    // empty text.
    lot.lotId = row.value(0).toLongLong();
    lot.reagentId = row.value(1).toInt();
    lot.name = row.value(3);
    lot.batch = row.value(5);
    // Only the first ten characters, the date part, are parsed.
    lot.expiry = QDate::fromString(row.value(6).left(10), Qt::ISODate);
    lot.quantityText = row.value(9);
    lot.quantity = platform::convert::parseNumber(lot.quantityText).value_or(0);
    lot.unit = row.value(10);
    lot.price = platform::convert::parseNumber(row.value(11)).value_or(0);
    lot.place = row.value(12);
    lot.supplierId = row.value(13).toInt();
    lot.receiptId = row.value(15);
    return lot;
}

LotProposal issueTake(const ChosenLot &lot, float outRate, std::optional<double> lastIssue)
{
    LotProposal p;
    // Example: a factor of 1.15 on a price of 10 gives 11.50.
    p.price = platform::convert::standard(platform::convert::singleValue(outRate) * lot.price);
    const double quantity = lot.quantity;
    p.spinMax = wholeUnits(quantity);
    // A last issue that rounds above the spinner's top leaves the value at 1: a lot of 5 with a
    // last issue of 3 proposes 3, with 7 proposes 1.
    if (lastIssue && roundHalfEven(*lastIssue) <= p.spinMax)
        p.spinValue = *lastIssue < 1 ? 1 : static_cast<int>(roundHalfEven(*lastIssue));
    p.quantity = quantity < 1 ? lot.quantityText : QString::number(p.spinValue);
    return p;
}

LotProposal scrapTake(const ChosenLot &lot)
{
    LotProposal p;
    p.price = platform::convert::doubleText(lot.price);
    p.spinMax = wholeUnits(lot.quantity);
    p.spinValue = p.spinMax;
    p.quantity = lot.quantityText;
    return p;
}

} // namespace issues
