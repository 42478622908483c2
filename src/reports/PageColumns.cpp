#include "PageColumns.h"

#include <algorithm>

namespace reports {
namespace {

// Lowers the widest columns towards their floors, together by at most `amount` twips, so
// that what is left stays as even as it can; gives what was taken.
int lower(QList<int> &widths, const QList<int> &floors, int amount)
{
    const qsizetype n = widths.size();
    const auto takenAt = [&](int level) {
        int taken = 0;
        for (qsizetype i = 0; i < n; ++i)
            taken += std::max(0, widths[i] - std::max(level, floors[i]));
        return taken;
    };
    if (amount <= 0)
        return 0;
    // The highest level that still yields the amount; a level of 0 yields everything.
    int low = 0;
    int high = *std::max_element(widths.begin(), widths.end());
    if (takenAt(low) <= amount)
        high = low;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (takenAt(mid) >= amount ? low : high) = mid;
    }
    const QList<int> before = widths;
    int taken = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int to = std::max(low, floors[i]);
        if (widths[i] > to) {
            taken += widths[i] - to;
            widths[i] = to;
        }
    }
    // The level took a little more than asked: a twip back to as many lowered columns.
    for (qsizetype i = 0; i < n && taken > amount; ++i) {
        if (widths[i] == low && before[i] > low) {
            ++widths[i];
            --taken;
        }
    }
    return taken;
}

} // namespace

QList<int> fitFigures(const QList<PageColumn> &columns)
{
    QList<int> widths;
    QList<int> lacks;
    int lacking = 0;
    for (const PageColumn &c : columns) {
        widths.append(c.width);
        lacks.append(c.figure ? std::max(0, c.need - c.width) : 0);
        lacking += lacks.last();
    }
    if (lacking == 0)
        return widths;

    // A figure column never gives; a text column first gives what its texts leave unused.
    QList<int> unused;
    QList<int> narrowest;
    for (const PageColumn &c : columns) {
        unused.append(c.figure ? c.width : std::min(c.width, std::max(c.need, NarrowestText)));
        narrowest.append(c.figure ? c.width : std::min(c.width, NarrowestText));
    }
    int room = lower(widths, unused, lacking);
    room += lower(widths, narrowest, lacking - room);

    // Each figure column gets its share of the room found, all it lacks when there is enough.
    int given = 0;
    qsizetype first = -1;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (lacks[i] == 0)
            continue;
        if (first < 0)
            first = i;
        const int share = static_cast<int>(static_cast<qint64>(lacks[i]) * room / lacking);
        widths[i] += share;
        given += share;
    }
    widths[first] += room - given;
    return widths;
}

} // namespace reports
