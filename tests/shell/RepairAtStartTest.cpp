/*
 * Each case builds a store with one kind of damage in a temporary folder, runs the real start up
 * to its login and cancels there. It checks whether the start offered and made a repair, left a
 * .damaged copy and read the user table. A second start must then open the same store without any
 * prompt. The cases are listed at the end of the file and named after their damage.
 */
#include "DamagedStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "platform/SingleInstance.h"
#include "schema/Schema.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"
#include "shell/Startup.h"
#include "shell/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using damaged::Damage;
using namespace ModBase;
using platform::Answer;

namespace {

struct StartCase {
    const char *name;
    Damage damage;
    bool metAtStart; // the start's own reads find it; the register's pages it does not read
};

class RepairAtStartTest : public ::testing::TestWithParam<StartCase> {
protected:
    // The INI file points the database folder at the temporary Data folder before the store is
    // written and damaged, so the start finds this store.
    void SetUp() override
    {
        ResetState();
        shell::clearWindowRegistry();
        QDir().mkpath(dir.file(QStringLiteral("Data")));
        ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), dir.file(QStringLiteral("Data")),
                         dir.file(QStringLiteral("Vialdesk.ini")));
        damaged::writeStore(database(), DBPassword);
        damaged::apply(GetParam().damage, database(), DBPassword);
    }
    void TearDown() override { ModData::CloseAll(); }

    QString database() const { return dir.file(QStringLiteral("Data/MarloSJGL.dat")); }

    // A start up to its login, which is left with 取消; true when the login listed the
    // administrator.
    bool start(ScriptedDialogs &dialogs)
    {
        bool listed = false;
        // Returns the dialog's current result, which leaves the login cancelled; finding 管理员 in
        // the list shows the user table was read.
        dialogs.expectDialog(QStringLiteral("FrmLogin"), [&](QDialog *d) {
            listed = static_cast<FrmLogin *>(d)->CmbUserName->findText(QStringLiteral("管理员")) >= 0;
            return d->result();
        });
        platform::SingleInstance instance(dir.path());
        const auto main = Main(instance);
        EXPECT_NE(main, nullptr);
        if (main) {
            // The text in panel 2 comes from the store, so it shows the start read on after any
            // repair.
            EXPECT_EQ(main->panel(2)->text(), QStringLiteral("新都市人民医院检验科"));
        }
        EXPECT_TRUE(dialogs.done());
        return listed;
    }

    TempFolder dir;
};

TEST_P(RepairAtStartTest, TheStartRepairsWhatItMeetsAndGoesOnToTheLogin)
{
    {
        ScriptedDialogs dialogs;
        // Only damage the start meets brings the prompt, answered Yes, and then the report naming
        // the .damaged copy.
        if (GetParam().metAtStart) {
            dialogs.expect(QStringLiteral("\n\n试图修复它吗？"), Answer::Yes)
                .expect(QStringLiteral("数据库已修复。损坏的原文件保留为：\n") + database() + QStringLiteral(".damaged"));
        }
        EXPECT_TRUE(start(dialogs));
        EXPECT_EQ(QFile::exists(database() + QStringLiteral(".damaged")), GetParam().metAtStart);
        // Damage the start does not read stays for the reads that meet it.
        EXPECT_EQ(DB()->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == u"ok", GetParam().metAtStart);
        EXPECT_EQ(schema::differences(*DB()), QStringList());
    }
    // The next start finds a store it opens as it is.
    ModData::CloseAll();
    shell::clearWindowRegistry();
    ScriptedDialogs dialogs;
    EXPECT_TRUE(start(dialogs));
}

// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Damages, RepairAtStartTest,
                         ::testing::Values(StartCase{"ListOfTablesFirstPage", Damage::ListOfTablesFirstPage, true},
                                           StartCase{"ListOfTablesLaterPage", Damage::ListOfTablesLaterPage, true},
                                           StartCase{"UserTable", Damage::UserTable, true},
                                           StartCase{"VersionStamp", Damage::VersionStamp, true},
                                           StartCase{"MovementPage", Damage::MovementPage, false},
                                           StartCase{"Cut", Damage::Cut, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
