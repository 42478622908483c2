/*
 * Checks reports::fitFigures, which turns a page's columns into printed widths. Each case gives
 * columns as {width, need, figure} and the widths expected. Every case must also keep the sum of
 * the widths unchanged, so figure columns only gain what text columns give up.
 */
#include "reports/PageColumns.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using reports::PageColumn;

struct FitCase {
    const char *name;
    QList<PageColumn> columns;
    QList<int> widths;
};

// Lets gtest name a failing case by its name field.
void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class FitFigures : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFigures, FiguresTakeRoomFromTextsAndThePageKeepsItsWidth)
{
    const FitCase &c = GetParam();
    const QList<int> widths = reports::fitFigures(c.columns);
    EXPECT_EQ(widths, c.widths);
    // Sum of the given widths, which the fitted widths must match; in the second case 2100 + 1000
    // + 1000 = 4100 = 1500 + 950 + 1650.
    int kind = 0;
    for (const PageColumn &col : c.columns)
        kind += col.width;
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), kind);
}

// Columns as {width, need, figure}: a name, a batch and an amount of a receipt page.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitFigures,
    ::testing::Values(
        FitCase{"FiguresThatFitChangeNothing", {{2100, 2600, false}, {1000, 700, false}, {1000, 900, true}},
                {2100, 1000, 1000}},
        FitCase{"FirstTheRoomTextsLeaveUnused", {{2100, 1500, false}, {1000, 700, false}, {1000, 1650, true}},
                {1500, 950, 1650}},
        FitCase{"ThenTheWidestTextsEvenly", {{2100, 2600, false}, {1100, 1500, false}, {1000, 2600, true}},
                {800, 800, 2600}},
        FitCase{"EveryFigureItsShareAndNoTextBelowTheNarrowest",
                {{1000, 1000, false}, {500, 900, false}, {1000, 3000, true}, {1000, 3000, true}},
                {400, 400, 1350, 1350}},
        FitCase{"ATextNarrowerThanTheNarrowestKeepsItsWidth", {{300, 600, false}, {1000, 2000, true}},
                {300, 1000}}));

} // namespace
