#include "QueriesFixture.h"

#include "DamagedStore.h"
#include "dao/Database.h"
#include "queries/FrmQOut.h"
#include "shell/ModData.h"

#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class DamagedRegisterQueryTest : public QueriesFixture {};

// The issue query over a register with a damaged page: the keeper is asked, the store is
// repaired and the same search then runs on the repaired file.
TEST_F(DamagedRegisterQueryTest, TheSearchThatMeetsDamageLeadsToTheRepair)
{
    {
        dao::Transaction t(db());
        for (int n = 1; n <= damaged::kLines; ++n)
            store.line({.flag = 2, .number = 20260115000 + n, .reagent = serum, .batch = u"批号%1"_s.arg(n),
                        .department = u"检验科"_s, .supplier = beijing});
        t.commit();
    }
    ModData::CloseAll();
    damaged::apply(damaged::Damage::MovementPage, ModBase::DBFile, ModBase::DBPassword);

    QPointer<FrmQOut> w = new FrmQOut;
    w->show();
    dialogs.expect(u"\n\n试图修复它吗？"_s, platform::Answer::Yes)
        .expect(u"以下各表因损坏丢失了部分记录（括号内为保留的记录数）：\n试剂变动登记（"_s);
    QTest::mouseClick(w->CmdQ, Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(QFile::exists(ModBase::DBFile + u".damaged"_s));

    QTest::mouseClick(w->CmdQ, Qt::LeftButton);
    const int kept = db().scalar(u"SELECT count(*) FROM shijibiandongdengji"_s).toInt();
    EXPECT_GT(kept, damaged::kLines / 2);
    EXPECT_LT(kept, damaged::kLines);
    EXPECT_EQ(w->GridQ->Rows() - 1, kept);
    delete w.data();
}

} // namespace
