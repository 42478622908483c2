/*
 * Tests ModDBtoNEW, which brings files from older layouts up to the current one.
 * oldlayouts::create builds a file in a given old layout with sample rows. DetectDBVersion reads
 * the version as a float, UpgradeDB runs the steps to 5.3, and CompleteIndexes then adds the
 * ledger index, reporting Built, Complete or LeftForLater. The tests also cover the three-step
 * rewrite of the rights string, the parsing of the version stamp and the marker tables used for
 * detection. They check that a failing step is rolled back and that a file busy on another
 * connection is left untouched. A ScriptedDialogs in scope stands for the message boxes; without
 * an expect call, no box may appear.
 */
#include "OldLayouts.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include "dao/Database.h"
#include "schema/ModDBtoNEW.h"
#include "schema/Schema.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using schema::Version;

// GoogleTest finds this through argument-dependent lookup, since QVariant lives in the global
// namespace. Printing the type name tells a Null apart from an empty string, and a number from
// text, in failure messages.
void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isNull() ? std::string("Null") : v.toString().toStdString()) << " (" << (v.typeName() ? v.typeName() : "invalid") << ")";
}

namespace {

const QString kKey = QStringLiteral("桐汐砾苇岫澄");

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The enum's integer is ten times the version, so a value of 43 gives 4.3f, which is the form
// DetectDBVersion returns.
float asFloat(Version v)
{
    return static_cast<float>(static_cast<int>(v)) / 10.0f;
}

// Returns the stamp as text, so spaces and trailing zeros survive; the stamp tests rely on this.
QString stampOf(dao::Database &db)
{
    return db.scalar(QStringLiteral("SELECT DBVer FROM DBVersion")).toString();
}

struct UpgradeCase {
    Version version;
    // Positions left at "0" are the rights that the older rewrites keep off for a user who is not
    // a super user.
    QString clerkRights; // the not super user's all-"1" string after the upgrade
};

void PrintTo(const UpgradeCase &c, std::ostream *os)
{
    *os << schema::versionText(c.version).toStdString();
}

class UpgradeFromEveryLayout : public ::testing::TestWithParam<UpgradeCase> {
protected:
    TempFolder dir;
};

} // namespace

TEST_P(UpgradeFromEveryLayout, EndsIdenticalToTheCurrentLayoutWithEveryRowKept)
{
    const Version v = GetParam().version;
    // The file is created in the layout of version v and filled with that version's sample rows.
    auto db = oldlayouts::create(dir.file(QStringLiteral("MarloSJGL.dat")), v);
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), asFloat(v));

    ScriptedDialogs dialogs; // no box may appear
    ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
    // Either Built or Complete is accepted; what matters is that the index is not deferred.
    EXPECT_NE(ModDBtoNEW::CompleteIndexes(*db), ModDBtoNEW::IndexStep::LeftForLater);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(schema::differences(*db), QStringList());
    EXPECT_EQ(stampOf(*db), QStringLiteral("5.3"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM DBVersion")).toInt(), 1);

    // Every sample row, field by field at its current position; a field the layout did not
    // have yet reads Null, a Yes/No field No; the rights string has its 26 characters.
    QHash<QString, int> rowOf;
    // rowOf counts the samples seen per table, so the r-th sample of a table is matched with the
    // r-th row by rowid. Samples for tables that did not exist at v are skipped.
    for (const oldlayouts::Sample &s : oldlayouts::samples(v)) {
        const std::optional<schema::Layout> then = schema::layoutAt(s.table, v);
        if (!then)
            continue;
        const schema::Layout &now = schema::current(s.table);
        const dao::Result rows = db->select(QStringLiteral("SELECT * FROM ") + schema::quoted(s.table)
                                            + QStringLiteral(" ORDER BY rowid"));
        const int r = rowOf[s.table]++;
        ASSERT_LT(r, rows.size()) << s.table.toStdString();
        const dao::Row &row = rows[r];
        ASSERT_EQ(row.size(), now.fields.size());
        for (int pos = 0; pos < now.fields.size(); ++pos) {
            const schema::Field &f = now.fields.at(pos);
            // By default a field expects Null, or 0 if it is Yes/No. A sample value replaces that
            // only when the layout at v already had the field, under the name fieldNameAt gives
            // for that version.
            QVariant expected = f.type == schema::Type::YesNo ? QVariant(0) : QVariant();
            for (const auto &[name, value] : s.values)
                if (name == f.name && then->hasField(schema::fieldNameAt(s.table, name, v)))
                    expected = value;
            // Admins, identified by the third column, get all 26 rights; other users get the
            // case's clerkRights.
            if (f.name == u8("权限"))
                expected = row[2] == u8("管理员") ? QString(26, u'1') : GetParam().clerkRights;
            EXPECT_EQ(row[pos], expected) << s.table.toStdString() << "." << f.name.toStdString();
        }
    }
    // Each table must hold exactly as many rows as it had samples, so the upgrade neither lost nor
    // added rows.
    for (auto it = rowOf.cbegin(); it != rowOf.cend(); ++it)
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(it.key())).toInt(), it.value())
            << it.key().toStdString();

    // The key of the deleted line is not handed out again.
    db->exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志) VALUES (1)"));
    // Expecting 4 requires the autoincrement sequence to carry over the upgrade rather than
    // restart from the highest key still present.
    EXPECT_EQ(db->lastInsertId(), 4);

    // A second start finds nothing to do.
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), 5.3f);
}

// Before 4.0, clerks end up with some rights off. V30 and V34 differ from V37 only at the 19th
// character. Test names are "V" plus the enum's integer, for example V30.
INSTANTIATE_TEST_SUITE_P(
    Versions, UpgradeFromEveryLayout,
    ::testing::Values(UpgradeCase{schema::V30, u8("11011111111111111100111111")},
                      UpgradeCase{schema::V34, u8("11011111111111111100111111")},
                      UpgradeCase{schema::V37, u8("11011111111111111110111111")},
                      UpgradeCase{schema::V40, QString(26, u'1')}, UpgradeCase{schema::V41, QString(26, u'1')},
                      UpgradeCase{schema::V42, QString(26, u'1')}, UpgradeCase{schema::V43, QString(26, u'1')},
                      UpgradeCase{schema::V50, QString(26, u'1')}, UpgradeCase{schema::V51, QString(26, u'1')},
                      UpgradeCase{schema::V52, QString(26, u'1')}, UpgradeCase{schema::V53, QString(26, u'1')}),
    [](const ::testing::TestParamInfo<UpgradeCase> &info) {
        return "V" + std::to_string(static_cast<int>(info.param.version));
    });

TEST(RightsRewrite, ThreeStepsGiveTheCurrentTwentySixCharacters)
{
    // The chain runs 23 characters at 3.4, then 24 after RightsAt37, 25 after RightsAt40, and 26
    // after RightsAt51. The rewrite depends on the superUser flag.
    struct Case {
        QString at34;
        bool superUser;
        QString at51;
    } cases[] = {
        // All rights but not a super user: restore, packing units and storage places stay off.
        {u8("11111111111111111111111"), false, u8("11011111111111111100111111")},
        {u8("11111111111111111111111"), true, u8("11111111111111111111111111")},
        {u8("00000000000000000000000"), true, u8("00100000000000010011000000")},
        // Positions: p17 goes, the inserted ones land at 3, 16, 19 and 20.
        {u8("ABCDEFGHIJKLMNOPQRSTUVW"), false, u8("AB0CDEFGHIJKLMN1OP00RSTUVW")},
        // Short or empty strings are filled up with "0" first, so nothing moves into a right.
        {u8("1111"), false, u8("11011000000000010000000000")},
        {QString(), true, u8("00100000000000010011000000")},
    };
    for (const Case &c : cases) {
        const QString at37 = ModDBtoNEW::RightsAt37(c.at34, c.superUser);
        EXPECT_EQ(at37.size(), 24);
        const QString at40 = ModDBtoNEW::RightsAt40(at37, c.superUser);
        EXPECT_EQ(ModDBtoNEW::RightsAt51(at40), c.at51) << c.at34.toStdString();
    }
    // "1" is padded with zeros to 24 characters before RightsAt40 adds its one character, giving
    // 25.
    EXPECT_EQ(ModDBtoNEW::RightsAt40(u8("1"), false), u8("1000000000000000000000000"));
    // Padded to 25, then a "1" lands at the 16th character, giving 26.
    EXPECT_EQ(ModDBtoNEW::RightsAt51(u8("11")), u8("11000000000000010000000000"));
}

// With no rows in yonghu, the rights rewrite has nothing to change, and the upgrade must still
// reach the current layout.
TEST(RightsRewrite, AFileWithoutUsersUpgradesAllTheSame)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("MarloSJGL.dat")), kKey);
    schema::createTables(*db, schema::V34);
    ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
    ModDBtoNEW::CompleteIndexes(*db);
    EXPECT_EQ(schema::differences(*db), QStringList());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM yonghu")).toInt(), 0);
}

// A stamp that parses as a number after trimming is used as is. Anything else, including Null, ""
// and "5,3", reads as 5.2. Files read at 5.2 are stamped "5.3"; files at 5.25 or above keep their
// stamp text unchanged.
TEST(VersionStamp, IsReadTrimmedAndAnythingButANumberCountsAsFivePointTwo)
{
    struct Case {
        QVariant stamp;
        float detected;
        QString after; // DBVer after the upgrade
    } cases[] = {
        {u8("5.3"), 5.3f, u8("5.3")},
        {u8(" 5.3 "), 5.3f, u8(" 5.3 ")},
        {u8("5.30"), 5.3f, u8("5.30")},
        {u8("6.0"), 6.0f, u8("6.0")},
        {u8("5.25"), 5.25f, u8("5.25")},
        {u8("5.2"), 5.2f, u8("5.3")},
        {u8("五点二"), 5.2f, u8("5.3")},
        {u8("5,3"), 5.2f, u8("5.3")},
        {u8(""), 5.2f, u8("5.3")},
        {QVariant(), 5.2f, u8("5.3")},
    };
    // Each case starts from a fresh 5.2 file so one stamp cannot affect the next.
    for (const Case &c : cases) {
        TempFolder dir;
        auto db = oldlayouts::create(dir.file(QStringLiteral("MarloSJGL.dat")), schema::V52);
        db->exec(QStringLiteral("UPDATE DBVersion SET DBVer = ?"), {c.stamp});
        const QString label = c.stamp.isNull() ? QStringLiteral("Null") : c.stamp.toString();
        EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), c.detected) << label.toStdString();
        ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
        EXPECT_EQ(stampOf(*db), c.after) << label.toStdString();
    }
    EXPECT_EQ(ModDBtoNEW::ParseStamp(u8("  4.1  ")), 4.1f);
    // Surrounding spaces are trimmed, but "1e99" gives std::nullopt.
    EXPECT_EQ(ModDBtoNEW::ParseStamp(u8("1e99")), std::nullopt);
}

// An empty DBVersion table reads as 5.2, and the upgrade inserts the current stamp row.
TEST(VersionStamp, AStampTableWithoutItsRowGetsTheCurrentOne)
{
    TempFolder dir;
    auto db = oldlayouts::create(dir.file(QStringLiteral("MarloSJGL.dat")), schema::V52);
    db->exec(QStringLiteral("DELETE FROM DBVersion"));
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), 5.2f);
    ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
    EXPECT_EQ(stampOf(*db), QStringLiteral("5.3"));
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), 5.3f);
}

// Detection starts at 3.0, and each marker found sets the version, so the last one present wins.
// Names must match exactly: a view, a lower-case dbversion, or a column 入库id instead of 入库ID is
// not a marker. For example, 单位表 plus 订单基本表 gives 3.7. The tables ANALYZE creates must not change
// the result.
TEST(VersionMarkers, TheLastMarkerFoundDecidesAndNamesCompareExactly)
{
    struct Case {
        const char *sql;
        float version;
    } cases[] = {
        {"", 3.0f},
        {"CREATE TABLE 单位表(x);", 3.4f},
        {"CREATE TABLE 单位表(x); CREATE TABLE 订单基本表(x);", 3.7f},
        {"CREATE TABLE 存放地点表(x);", 4.0f},
        // Markers are tested one by one: a notebook without packing units is 4.1.
        {"CREATE TABLE 记事本表(x);", 4.1f},
        {"CREATE TABLE 订单基本表(x); CREATE TABLE 试剂基本信息表(条形码);", 4.2f},
        {"CREATE TABLE 试剂基本信息表(拼音码); CREATE TABLE 试剂变动登记表(入库ID);", 4.3f},
        {"CREATE TABLE 试剂变动登记表(入库id);", 3.0f},
        {"CREATE TABLE ShiJiJiBenXinXi(x);", 3.0f},
        {"CREATE VIEW 单位表 AS SELECT 1;", 3.0f},
        {"CREATE TABLE t(x); ANALYZE; CREATE TABLE shijijibenxinxi(库存低限);", 5.1f},
        {"CREATE TABLE shijijibenxinxi(x);", 5.0f},
        {"CREATE TABLE shijijibenxinxi(x); CREATE TABLE dbversion(DBVer); INSERT INTO dbversion VALUES('5.3');", 5.0f},
        {"CREATE TABLE shijijibenxinxi(x); CREATE TABLE DBVersion(DBVer);", 5.2f},
        {"CREATE TABLE shijijibenxinxi(x); CREATE TABLE DBVersion(DBVer); INSERT INTO DBVersion VALUES('5.3');", 5.3f},
    };
    // Each case uses a new empty file, so only the case's script decides the markers.
    for (const Case &c : cases) {
        TempFolder dir;
        auto db = dao::Database::create(dir.file(QStringLiteral("MarloSJGL.dat")), kKey);
        db->execScript(QString::fromUtf8(c.sql));
        EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), c.version) << c.sql;
    }
}

// UpgradeDB must return false after one "实时错误" box whose text names the cause. No transaction may
// stay open, and the file must read as the version before the failing step. The table that step
// would replace must keep its columns, and the temporary vd_rebuild_old table must be gone.
TEST(FailingStep, IsRolledBackAndLeavesTheFileAtTheVersionBeforeIt)
{
    struct Case {
        Version version;
        const char *damage;
        float leftAt;
        const char *message;
        const char *untouched; // a table that the failing step would have replaced
    } cases[] = {
        // The steps to 4.2 and 4.3 are kept; the renaming to 5.0 fails at its last table.
        {schema::V41, "DROP TABLE 组别表", 4.3f, "组别表", "厂商表"},
        // A column the next layout has no place for stops the step before anything is lost.
        {schema::V42, "ALTER TABLE 试剂库存表 ADD COLUMN 备注 TEXT", 4.2f, "备注", "试剂变动登记表"},
    };
    for (const Case &c : cases) {
        TempFolder dir;
        auto db = oldlayouts::create(dir.file(QStringLiteral("MarloSJGL.dat")), c.version);
        db->exec(QString::fromUtf8(c.damage));
        // Column names are captured before the upgrade to prove the failing step changed nothing
        // in this table.
        const QStringList columnsBefore = db->columns(QString::fromUtf8(c.untouched));
        {
            // The scope limits the expected box to the UpgradeDB call; the file is inspected after
            // it ends.
            ScriptedDialogs dialogs;
            dialogs.expect(u8("实时错误"));
            EXPECT_FALSE(ModDBtoNEW::UpgradeDB(*db));
            EXPECT_TRUE(dialogs.lastText().contains(QString::fromUtf8(c.message))) << dialogs.lastText().toStdString();
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), c.leftAt);
        EXPECT_EQ(db->columns(QString::fromUtf8(c.untouched)), columnsBefore);
        EXPECT_FALSE(db->hasTable(QStringLiteral("shijijibenxinxi")));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'vd_rebuild_old'")).toInt(), 0);
    }
}

namespace {

// kLedgerIndex is the current ledger index, and kDateIndex is the single-column index it replaces.
const QString kLedgerIndex = u8("shijibiandongdengji_登记日期_变动标志_试剂ID_数量_单价");
// The date index it takes the place of.
const QString kDateIndex = u8("shijibiandongdengji_登记日期");

// The script turns a current file back into one with only the date index, as a 5.3 file from
// before the ledger index would be.
QString dropLedgerIndex()
{
    return u8("DROP INDEX ") + schema::quoted(kLedgerIndex) + u8("; CREATE INDEX ") + schema::quoted(kDateIndex)
           + u8(" ON shijibiandongdengji (登记日期);");
}

// type = 'index' keeps a table that happens to have the same name from counting.
bool hasIndex(dao::Database &db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name})
               .toInt()
           == 1;
}

// SQLite raises schema_version on every schema change, so an unchanged value proves nothing in the
// schema was written.
int schemaVersion(dao::Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
}

} // namespace

// A 5.3 file gets Built. A file stamped 6.0 is not touched and gets Complete. A file where a table
// already holds the index's name gets LeftForLater. Only in the first case does the date index
// give way and the schema version change. In every case the ledger rows stay the same, and a
// second start builds nothing.
TEST(LedgerIndex, AFileOfTheCurrentVersionGetsItInPlaceOfTheDateIndexOnceWithItsRowsKept)
{
    using ModDBtoNEW::IndexStep;
    struct Case {
        const char *what;
        QString damage;
        IndexStep step;
    } cases[] = {
        {"stamped 5.3 before the index came", dropLedgerIndex(), IndexStep::Built},
        {"of a later program", dropLedgerIndex() + u8("UPDATE DBVersion SET DBVer = '6.0';"), IndexStep::Complete},
        // Passed over without a box: the program works without the index.
        {"where the index cannot be made", dropLedgerIndex() + u8("CREATE TABLE ") + schema::quoted(kLedgerIndex) + u8(" (x);"),
         IndexStep::LeftForLater},
    };
    for (const Case &c : cases) {
        TempFolder dir;
        auto db = oldlayouts::create(dir.file(QStringLiteral("MarloSJGL.dat")), schema::V53);
        db->execScript(c.damage);
        // Snapshots all ledger rows in rowid order so the rows before and after the index change
        // can be compared.
        const auto lines = [&] {
            QList<QVariantList> values;
            for (const dao::Row &r : db->select(QStringLiteral("SELECT * FROM shijibiandongdengji ORDER BY rowid")).rows)
                values.append(r.values());
            return values;
        };
        const auto before = lines();
        const int versionBefore = schemaVersion(*db);
        const bool indexed = c.step == IndexStep::Built;

        ScriptedDialogs dialogs; // no box may appear
        ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db)) << c.what;
        EXPECT_EQ(ModDBtoNEW::CompleteIndexes(*db), c.step) << c.what;
        EXPECT_EQ(hasIndex(*db, kLedgerIndex), indexed) << c.what;
        EXPECT_EQ(hasIndex(*db, kDateIndex), !indexed) << c.what;
        EXPECT_EQ(schemaVersion(*db) != versionBefore, indexed) << c.what;
        if (indexed) {
            EXPECT_EQ(schema::differences(*db), QStringList());
        }
        EXPECT_EQ(lines(), before) << c.what;
        EXPECT_FALSE(db->inTransaction());

        // The next start finds it there and writes nothing.
        const int versionAfter = schemaVersion(*db);
        ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
        EXPECT_NE(ModDBtoNEW::CompleteIndexes(*db), IndexStep::Built) << c.what;
        EXPECT_EQ(schemaVersion(*db), versionAfter) << c.what;
    }
}

TEST(LedgerIndex, AFileInUseElsewhereIsLeftAsItIsAtOnceAndTheNextFreeStartBuildsIt)
{
    using ModDBtoNEW::IndexStep;
    // Another workstation holds the file while this one starts (`start`), then lets it go.
    struct Case {
        const char *what;
        // holding receives the second connection and a start callback. It must call start while
        // its hold on the file is in place, then release the hold.
        std::function<void(dao::Database &other, const std::function<void()> &start)> holding;
    } cases[] = {
        {"reading in a transaction",
         [](dao::Database &other, const std::function<void()> &start) {
             // BEGIN followed by a read leaves a shared lock on the file until the rollback.
             other.exec(QStringLiteral("BEGIN"));
             other.scalar(QStringLiteral("SELECT count(*) FROM shijibiandongdengji"));
             start();
             other.rollback();
         }},
        {"stepping through a long report",
         [](dao::Database &other, const std::function<void()> &start) {
             bool started = false;
             // start runs on the first row only: std::exchange returns false that time and true
             // afterwards, while the statement stays open.
             other.each(QStringLiteral("SELECT * FROM shijibiandongdengji"), {}, [](const QStringList &) {},
                        [&](const dao::StepRow &) {
                            if (!std::exchange(started, true))
                                start();
                        });
             ASSERT_TRUE(started);
         }},
        {"writing in a transaction",
         [](dao::Database &other, const std::function<void()> &start) {
             // The update inside t holds a write lock until t goes out of scope after start
             // returns.
             dao::Transaction t(other);
             other.exec(QStringLiteral("UPDATE zubie SET 拼音码 = 拼音码"));
             start();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("MarloSJGL.dat"));
        auto db = oldlayouts::create(file, schema::V53);
        db->execScript(dropLedgerIndex());
        // The normal busy timeout must be positive, or the timing check below would prove nothing.
        // It must also be the same again after each CompleteIndexes call.
        const int normalWait = db->busyTimeout();
        ASSERT_GT(normalWait, 0);
        const int versionBefore = schemaVersion(*db);
        auto other = dao::Database::open(file, kKey);

        ScriptedDialogs dialogs; // no box may appear
        int builds = 0;
        // countBuild is passed to CompleteIndexes and counts how often an index build actually
        // runs.
        const auto countBuild = [&builds] { ++builds; };
        c.holding(*other, [&] {
            QElapsedTimer clock;
            clock.start();
            // CompleteIndexes must give up at once with LeftForLater rather than wait out the busy
            // timeout, and it must leave no transaction open.
            EXPECT_EQ(ModDBtoNEW::CompleteIndexes(*db, countBuild), IndexStep::LeftForLater);
            // Far less than the normal wait that a step waiting on the file would have taken.
            EXPECT_LT(clock.elapsed(), normalWait / 2);
            EXPECT_EQ(db->busyTimeout(), normalWait);
            EXPECT_FALSE(db->inTransaction());
            // Nothing of the attempt is left holding up the other workstations.
            auto third = dao::Database::open(file, kKey);
            // With a zero timeout, this read succeeds only if the failed attempt left no lock on
            // the file.
            third->setBusyTimeout(0);
            EXPECT_GT(third->scalar(QStringLiteral("SELECT count(*) FROM shijibiandongdengji")).toInt(), 0);
        });
        // The busy attempt must not have built anything or changed the schema.
        EXPECT_EQ(builds, 0);
        EXPECT_FALSE(hasIndex(*db, kLedgerIndex));
        EXPECT_EQ(schemaVersion(*db), versionBefore);

        // The next start, with the file free, brings it in once.
        EXPECT_EQ(ModDBtoNEW::CompleteIndexes(*db, countBuild), IndexStep::Built);
        EXPECT_EQ(builds, 1);
        EXPECT_TRUE(hasIndex(*db, kLedgerIndex));
        EXPECT_EQ(schema::differences(*db), QStringList());
        EXPECT_EQ(db->busyTimeout(), normalWait);
        const int versionAfter = schemaVersion(*db);
        EXPECT_EQ(ModDBtoNEW::CompleteIndexes(*db, countBuild), IndexStep::Complete);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(schemaVersion(*db), versionAfter);
    }
}
