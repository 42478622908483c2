#include "EveryWindowFixture.h"
#include "TypingKeeper.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using Boxes = TypingKeeper::Boxes;

class FieldAfterABoxTest : public EveryWindowFixture {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        store.department(QStringLiteral("生化室"));
        issueFrom(counterLot, 1); // proposes 检验科 and 张三
    }

    qint64 rows(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    }
    QStringList latestClaim()
    {
        const dao::Result r = db().select(QStringLiteral(
            "SELECT 认领部门, 认领人 FROM shijibiandongdengji WHERE 登记ID=(SELECT MAX(登记ID) FROM shijibiandongdengji)"));
        return {r[0].text(0), r[0].text(1)};
    }
    static QComboBox *field(QWidget *w, int i)
    {
        return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i));
    }
};

// The year question answered 取消 moves on to the department: the code typed there replaces
// the proposed department, and the next the proposed claimant.
TEST_F(FieldAfterABoxTest, TheIssueWalkStoresWhatWasTyped)
{
    QWidget *w = open(8, "FrmProductOut");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(field(w, 1)->currentText(), QStringLiteral("检验科"));
    const qint64 departments = rows("renlingbumen");
    const qint64 claimants = rows("renlingren");
    field(w, 0)->setFocus();
    TypingKeeper keeper(Boxes::Shown);
    keeper.type(QStringLiteral("\t2027\n\x1bshs\nls\nxjys\n1\n"));
    for (int i = 0; i < 6; ++i) qDebug() << i << field(w, i)->currentText();
    qDebug() << QApplication::focusWidget();
    for (const auto &b : keeper.boxes())
        ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(latestClaim(), (QStringList{QStringLiteral("生化室"), QStringLiteral("李四")}));
    EXPECT_EQ(rows("renlingbumen"), departments);
    EXPECT_EQ(rows("renlingren"), claimants);
}

} // namespace
