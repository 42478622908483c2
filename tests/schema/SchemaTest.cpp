/*
 * Tests the schema module on a database file built from nothing. It checks the layout and version
 * stamp that createTables writes, and the refusals the engine gives on inserts. It also checks
 * that quantities and prices are rounded on write, that the delivered database is written once,
 * and that table names map to the keeper's names at every version. The FreshFile fixture creates a
 * keyed file in a temporary folder and builds the current tables before each test. errorOf turns a
 * DaoError into its number, so each table of cases can compare error codes directly, with 0
 * standing for success.
 */
#include "TempFolder.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "schema/DeliveredDatabase.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The same key is passed to both create and open, so a file written by one test step can be
// reopened by the next.
const QString kKey = QStringLiteral("桐汐砾苇岫澄");

// Column and table names in these literals are UTF-8, and fromUtf8 keeps them from being read in
// the locale's encoding.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

class FreshFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dao::Database::create(dir.file(QStringLiteral("MarloSJGL.dat")), kKey);
        schema::createTables(*db);
    }

    // Returns 0 when exec succeeds and the DaoError number when it throws. Only DaoError is
    // caught, so any other exception escapes and fails the test on its own.
    int errorOf(const QString &sql, const QVariantList &params)
    {
        try {
            db->exec(sql, params);
        } catch (const dao::DaoError &e) {
            return e.number();
        }
        return 0;
    }

    // Members are destroyed in reverse order of declaration, so db is closed while the folder
    // holding its file still exists.
    TempFolder dir;
    std::unique_ptr<dao::Database> db;
};

} // namespace

TEST_F(FreshFile, HasTheCurrentLayoutAndStamp)
{
    // An empty list means the file matches the current layout exactly. Each difference is a short
    // text such as "extra table extra" or "missing index …", as the expectation further down
    // shows.
    EXPECT_EQ(schema::differences(*db), QStringList());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DBVer FROM DBVersion")).toString(), QStringLiteral("5.3"));
    EXPECT_EQ(schema::layoutsAt(schema::kCurrent).size(), 16);
    EXPECT_EQ(db->columns(QStringLiteral("shijijibenxinxi")),
              QStringList({u8("试剂ID"), u8("拼音码"), u8("品名"), u8("规格"), u8("单位"), u8("组别"), u8("厂商ID"),
                           u8("批准文号"), u8("停用"), u8("条形码"), u8("库存低限"), u8("库存高限"), u8("储存条件"),
                           u8("开封有效日")}));
    // The same field name sits at different positions in the two tables: 8 in shijikucun and 16 in
    // shijibiandongdengji.
    EXPECT_EQ(schema::current(u8("shijikucun")).position(u8("入库ID")), 8);
    EXPECT_EQ(schema::current(u8("shijibiandongdengji")).position(u8("入库ID")), 16);

    // One added table and one dropped index must both be reported, in the order shown: the extra
    // table first, then the missing index.
    db->exec(QStringLiteral("CREATE TABLE extra(x)"));
    db->exec(QStringLiteral("DROP INDEX cunfangdidian_拼音码"));
    EXPECT_EQ(schema::differences(*db),
              QStringList({u8("extra table extra"), u8("missing index cunfangdidian_拼音码")}));
}

// Empty text and Null are refused differently: "" gives ErrZeroLength and Null gives ErrRequired.
// Some columns, such as 供应商 or 条形码, accept "" without complaint.
TEST_F(FreshFile, RefusesWhatTheEngineRefused)
{
    // These lengths are one past the limits. 拼音码 in cunfangdidian takes 10 characters, so 11
    // fails. 单位 in danwei takes 20, so 21 fails while exactly 20 passes.
    const QString tooLong10(11, u'A');
    const QString tooLong20(21, u'盒');
    struct Case {
        const char *sql;
        QVariantList params;
        int error;
    } cases[] = {
        {"INSERT INTO danwei (拼音码, 单位) VALUES (?, ?)", {u8(""), u8("盒")}, dao::ErrZeroLength},
        {"INSERT INTO danwei (拼音码, 单位) VALUES (?, ?)", {u8("H"), u8("")}, dao::ErrZeroLength},
        {"INSERT INTO danwei (拼音码, 单位) VALUES (?, ?)", {u8("H"), tooLong20}, dao::ErrFieldTooSmall},
        {"INSERT INTO danwei (拼音码, 单位) VALUES (?, ?)", {u8("H"), QString(20, u'盒')}, 0},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {u8(""), u8("冷库")}, dao::ErrZeroLength},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {u8("LK"), u8("")}, dao::ErrZeroLength},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {QVariant(), u8("冷库")}, dao::ErrRequired},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {u8("LK"), QVariant()}, dao::ErrRequired},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {tooLong10, u8("冷库")}, dao::ErrFieldTooSmall},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {u8("LK"), u8("冷库")}, 0},
        {"INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)", {u8("lk"), u8("冷藏柜")}, dao::ErrDuplicate},
        {"INSERT INTO jishiben (标题, 内容) VALUES (?, ?)", {u8(""), u8("内容")}, dao::ErrZeroLength},
        {"INSERT INTO jishiben (标题, 内容) VALUES (?, ?)", {u8("标题"), u8("")}, dao::ErrZeroLength},
        {"INSERT INTO jishiben (标题, 内容) VALUES (?, ?)", {QVariant(), u8("内容")}, dao::ErrRequired},
        {"INSERT INTO jishiben (标题, 内容) VALUES (?, ?)", {u8("标题"), QVariant()}, dao::ErrRequired},
        {"INSERT INTO jishiben (标题, 内容) VALUES (?, ?)", {QString(256, u'题'), u8("内容")}, dao::ErrFieldTooSmall},
        {"INSERT INTO dingdanjiben (订单号) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (品名) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (规格) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (厂商) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (数量) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (单位) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (单价) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (金额) VALUES (?)", {u8("")}, dao::ErrZeroLength},
        {"INSERT INTO dingdanmingxi (供应商, [出库数/天数], 现库存) VALUES (?, ?, ?)", {u8(""), u8(""), u8("")}, 0},
        {"INSERT INTO shijijibenxinxi (拼音码, 条形码, 储存条件, 开封有效日) VALUES (?, ?, ?, ?)",
         {u8("XQ"), u8(""), u8(""), u8("")}, 0},
        {"INSERT INTO shijijibenxinxi (拼音码) VALUES (?)", {u8("XQ")}, 0},
        {"INSERT INTO shijijibenxinxi (拼音码, 停用) VALUES (?, ?)", {u8("XQ"), QVariant()}, dao::ErrRequired},
        {"INSERT INTO shijikucun (入库ID) VALUES (?)", {u8("")}, 0},
        {"INSERT INTO shijibiandongdengji (入库ID, 报损原因) VALUES (?, ?)", {u8(""), u8("")}, 0},
        {"INSERT INTO DBVersion (DBVer) VALUES (?)", {u8("")}, 0},
    };
    // All cases run against the same file in order, so earlier successes stay in it. The "LK" row
    // inserted first is what makes the later "lk" row a duplicate, which shows the unique check
    // ignores case. Two shijijibenxinxi rows with 拼音码 "XQ" both succeed, so that column has no
    // unique check.
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.sql), c.params), c.error) << c.sql;

    // Rows added without the flags read No; stock limits left out read the default 0.
    const dao::Row r = db->select(QStringLiteral("SELECT 停用, 库存低限 FROM shijijibenxinxi")).rows.front();
    EXPECT_EQ(r[0].toInt(), 0);
    EXPECT_EQ(r[1].toDouble(), 0.0);
}

TEST_F(FreshFile, QuantitiesAndPricesAreRoundedToFourDecimalsOnEveryWrite)
{
    // 12.345678 is stored as 12.3457.
    db->exec(QStringLiteral("INSERT INTO shijikucun (数量, 单价) VALUES (?, ?)"), {0.3, 12.345678});
    // Three issues of 0.1 empty the lot exactly, so it can be deleted when it reaches 0.
    for (int i = 0; i < 3; ++i)
        db->exec(QStringLiteral("UPDATE shijikucun SET 数量 = 数量 - 0.1"));
    // Without rounding, 0.3 minus 0.1 three times in doubles ends near -2.8e-17 instead of 0.
    // Rounding on each write gives 0.2, 0.1 and then exactly 0.
    dao::Row lot = db->select(QStringLiteral("SELECT 数量, 单价 FROM shijikucun")).rows.front();
    EXPECT_EQ(lot[0].toDouble(), 0.0);
    EXPECT_EQ(lot[1].toDouble(), 12.3457);

    // Writes through a Recordset must round the same way as SQL writes. Positions 8 and 9 are the
    // fields read back below as 数量 and 单价.
    dao::Recordset rs(*db, QStringLiteral("shijibiandongdengji"));
    rs.addNew();
    // 1/3 reads back as 0.3333, and 2.00005001 rounds up to 2.0001.
    rs.setField(8, 1.0 / 3.0);
    rs.setField(9, 2.00005001);
    rs.update();
    const dao::Row line = db->select(QStringLiteral("SELECT 数量, 单价 FROM shijibiandongdengji")).rows.front();
    EXPECT_EQ(line[0].toDouble(), 0.3333);
    EXPECT_EQ(line[1].toDouble(), 2.0001);

    // Unlike a limit left out of the insert, which reads the default 0, an explicitly bound Null
    // stays Null. Rounding leaves it alone, and 5.123456 becomes 5.1235.
    db->exec(QStringLiteral("INSERT INTO shijijibenxinxi (库存低限, 库存高限) VALUES (?, ?)"), {QVariant(), 5.123456});
    const dao::Row limits = db->select(QStringLiteral("SELECT 库存低限, 库存高限 FROM shijijibenxinxi")).rows.front();
    EXPECT_TRUE(limits[0].isNull());
    EXPECT_EQ(limits[1].toDouble(), 5.1235);
}

// writeDeliveredDatabase returns true only when it wrote the file. It returns false when the path
// already holds a file, whether that file is a database or not, and leaves the bytes unchanged.
TEST(DeliveredDatabase, IsWrittenOnceAndNeverOverwritten)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/MarloSJGL.dat"));
    ASSERT_TRUE(schema::writeDeliveredDatabase(path, kKey));
    // The folder must hold only the new file, with nothing else beside it.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("Data"))).entryList(QDir::Files), QStringList({u8("MarloSJGL.dat")}));
    {
        auto db = dao::Database::open(path, kKey);
        EXPECT_EQ(schema::differences(*db), QStringList());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT DBVer FROM DBVersion")).toString(), QStringLiteral("5.3"));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM yonghu")).toInt(), 0);
        // The added row makes the file differ from a fresh delivery, so an overwrite would show up
        // as changed bytes.
        db->exec(QStringLiteral("INSERT INTO danweixinxi VALUES ('市第一人民医院')"));
    }
    const QByteArray before = dir.read(QStringLiteral("Data/MarloSJGL.dat"));
    EXPECT_FALSE(schema::writeDeliveredDatabase(path, kKey));
    EXPECT_EQ(dir.read(QStringLiteral("Data/MarloSJGL.dat")), before);

    dir.write(QStringLiteral("Other/MarloSJGL.dat"), "not a database");
    EXPECT_FALSE(schema::writeDeliveredDatabase(dir.file(QStringLiteral("Other/MarloSJGL.dat")), kKey));
    EXPECT_EQ(dir.read(QStringLiteral("Other/MarloSJGL.dat")), QByteArray("not a database"));
}

// The repair's message names the tables that lost rows; the keeper never met their code
// names, only the Chinese ones of the windows and of the files before 5.0.
TEST(KeeperName, EveryTableAtEveryVersionHasTheNameTheKeeperKnows)
{
    // Current code names and pre-5.0 Chinese names map to the same keeper name. A name outside the
    // schema, such as sqlite_sequence, comes back as it is.
    const struct {
        const char *table, *name;
    } cases[] = {
        {"shijikucun", "试剂库存"}, {"试剂库存表", "试剂库存"}, {"renlingren", "认领人"},
        {"shijibiandongdengji", "试剂变动登记"}, {"DBVersion", "数据库版本"}, {"sqlite_sequence", "sqlite_sequence"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(schema::keeperName(u8(c.table)), u8(c.name)) << c.table;
    // Every current table must have a keeper name with no Latin letters and no trailing 表. That
    // name must also be the same at every version where layoutAt finds the table.
    for (const schema::Layout &l : schema::layoutsAt(schema::kCurrent)) {
        const QString name = schema::keeperName(l.name);
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << l.name.toStdString();
        EXPECT_FALSE(name.endsWith(u'表')) << l.name.toStdString();
        for (const schema::Version v : schema::kVersions)
            if (const std::optional<schema::Layout> then = schema::layoutAt(l.name, v)) {
                EXPECT_EQ(schema::keeperName(then->name), name) << l.name.toStdString() << " at " << static_cast<int>(v);
            }
    }
}
