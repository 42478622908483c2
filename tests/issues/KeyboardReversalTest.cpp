#include "EveryWindowFixture.h"

#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using platform::Answer;

namespace {

// A window that reverses lines, how the keeper lists them there and the flag they carry.
struct Reversal {
    const char *window;
    int command;
    qint16 outMode;
    const char *number; // typed into the document number CmbDH; empty: the window opens listing
    const char *grid;
    int flag;
};

const Reversal kReversals[] = {
    {"FrmCancelIn", 16, 0, "20260115002", "GridQ", 1},
    {"FrmCancelOut", 17, 0, "20260115001", "GridQ", 2},
    {"FrmCancelScrap", 18, 0, "20260115001", "GridQ", 3},
    {"FrmProductIn", 7, 0, "", "GridIn", 1},
    {"FrmProductOut", 8, 0, "", "GridOut", 2},
    {"FrmProductOutPatch", 8, 1, "", "GridOut", 2},
    {"FrmProductScrap", 9, 0, "", "GridOut", 3},
};

// The keys that choose the lines, and the rows the question then names.
struct Choice {
    Qt::KeyboardModifiers modifiers;
    const char *rows;
    int reversed;
};

class KeyboardReversalTest : public EveryWindowFixture,
                             public ::testing::WithParamInterface<std::tuple<Reversal, Choice>> {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        // Two lines of each kind in one document, their lots untouched by any other line.
        for (int i = 0; i < 2; ++i)
            lot(digits, 2, QDate(2027, 3, 31), 4, QStringLiteral("R%1").arg(i));
        db().exec(QStringLiteral("UPDATE shijibiandongdengji SET 单号=20260115002 WHERE 批号 LIKE 'R%'"));
        issueFrom(serumLate, 1);
        issueFrom(counterLot, 1);
        issueFrom(serumEarly, 0.5, 20260115001, 3);
        issueFrom(serumEarly, 0.5, 20260115001, 3);
    }

    qint64 lines(int flag)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM shijibiandongdengji WHERE 变动标志=?"), {flag})
            .toLongLong();
    }
};

// Found, chosen and reversed without the mouse: the number typed, Tab on to the lines, which
// shows the first line current, the arrows (with Shift, a run of lines) move from it and
// enable the reversal button, its access key reverses what they chose.
TEST_P(KeyboardReversalTest, LinesAreChosenAndReversedByTheKeys)
{
    const auto &[r, choice] = GetParam();
    QWidget *w = open(r.command, r.window, r.outMode);
    ASSERT_NE(w, nullptr);
    if (*r.number)
        typeInto(w->findChild<QComboBox *>(QStringLiteral("CmbDH")), QString::fromLatin1(r.number));
    auto *grid = w->findChild<FlexGrid *>(QString::fromLatin1(r.grid));
    auto *reverse = w->findChild<QPushButton *>(QStringLiteral("CmdChData"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(reverse, nullptr);
    ASSERT_EQ(grid->Rows(), 3);
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != grid; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_FALSE(reverse->isEnabled());
    // Tab shows the current line, on a column shown; Down moves on from that line.
    const QModelIndex shown = grid->currentIndex();
    ASSERT_TRUE(shown.isValid());
    EXPECT_FALSE(grid->isColumnHidden(shown.column()));
    EXPECT_EQ(grid->Row(), shown.row() + 1);

    QTest::keyClick(grid, Qt::Key_Down, choice.modifiers);
    EXPECT_EQ(grid->RowSel(), shown.row() + 2);
    EXPECT_TRUE(reverse->isEnabled());
    const qint64 before = lines(r.flag);
    dialogs.expect(QStringLiteral("确定撤消%1行").arg(QString::fromUtf8(choice.rows)), Answer::Yes);
    QTest::keyClick(grid, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(lines(r.flag), before - choice.reversed);
}

INSTANTIATE_TEST_SUITE_P(
    EveryReversal, KeyboardReversalTest,
    ::testing::Combine(::testing::ValuesIn(kReversals),
                       ::testing::Values(Choice{Qt::NoModifier, "第2", 1}, Choice{Qt::ShiftModifier, "1 ～ 2", 2})),
    [](const ::testing::TestParamInfo<std::tuple<Reversal, Choice>> &info) {
        return std::string(std::get<0>(info.param).window)
               + (std::get<1>(info.param).modifiers == Qt::NoModifier ? "_Down" : "_ShiftDown");
    });

} // namespace
