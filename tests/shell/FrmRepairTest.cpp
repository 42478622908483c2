#include "shell/FrmRepair.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>

#include <gtest/gtest.h>

using dao::RepairProgress;
using dao::RepairStep;

// The window says what a repair does to its end: the pages read, then each step after the
// reading with the bar moving on its own. It is as large as what it shows, no row cut off,
// and the keeper has no edge to drag.
TEST(FrmRepairTest, ShowsEachStepWhollyWithTheBarMovingAfterTheReading)
{
    FrmRepair window;
    window.show();
    const struct {
        RepairProgress report;
        const char *stage;
        bool moving; // the bar moves on its own
    } cases[] = {
        {{}, "正在修复数据库，请等待...", true},
        {{RepairStep::Reading, 2000, 30, 400}, "正在读取数据页...", false},
        {{RepairStep::Indexing, 2172188, 400, 400}, "正在重建索引...", true},
        {{RepairStep::Writing, 2172188, 400, 400}, "正在写入数据库...", true},
        {{RepairStep::Checking, 2172188, 400, 400}, "正在检查修复后的数据库...", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stage);
        window.showProgress(c.report);
        window.layout()->activate();
        EXPECT_EQ(window.LabStage->text(), QString::fromUtf8(c.stage));
        EXPECT_EQ(window.BarPages->maximum() == 0, c.moving);
        EXPECT_EQ(window.LabRows->text(), QStringLiteral("已保留记录：%1 条").arg(c.report.rowsKept));
        EXPECT_EQ(window.size(), window.sizeHint());
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        for (const QWidget *part : window.findChildren<QWidget *>())
            EXPECT_TRUE(window.rect().contains(part->geometry())) << part->objectName().toStdString();
    }
}
