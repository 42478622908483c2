/*
 * Describes each table once as a history of fields and indexes, each tagged with the version that
 * adds it and the version whose step deletes it, and derives from that the table's layout at any
 * version, with the names before 5.0 where they differ. A layout becomes CREATE TABLE, CREATE
 * INDEX and CREATE TRIGGER text; createTables runs that text for one version, and differences
 * compares the open file's sqlite_master against the text for the current version. The comparison
 * is exact text, so any change to how the SQL is built here makes files created earlier report
 * differences. The history is built once, on first use, and shared by every query.
 */
#include "Schema.h"

#include "dao/Database.h"

#include <QHash>

#include <stdexcept>

namespace schema {
namespace {

// Text fields of the base tables: the engine's largest text, empty strings accepted,
// since the registers store blank addresses, reasons and the like.
constexpr int kBaseText = 255;

// A field exists at every version v with since <= v < until; an empty oldName means its name never
// changed.
struct FieldHistory {
    Field field;
    Version since = V30;
    Version until = VNever; // the version whose step deletes it
    QString oldName = {};   // its name before 5.0
};

// An index entry, alive over the same half-open range of versions as a field.
struct IndexHistory {
    Index index;
    Version since = V30;
    Version until = VNever;
};

// Tables are never deleted, so only their first version is kept; an empty oldName keeps the
// table's name at every version.
struct TableHistory {
    QString name;
    QString oldName; // before 5.0
    Version since = V30;
    QList<FieldHistory> fields;
    QList<IndexHistory> indexes;
    QString title = {}; // what the keeper calls a table that never had a Chinese name
};

// A counter lives through the whole history; the optional old name covers a key renamed at 5.0,
// such as 部门ID.
FieldHistory counter(const QString &name, const QString &oldName = QString())
{
    return {{name, Type::Counter}, V30, VNever, oldName};
}

// Only Text fields get the size limit and accept empty strings; other types keep size 0, so
// columnSql adds no length check for them.
FieldHistory base(const QString &name, Type type = Type::Text)
{
    Field f{name, type};
    if (type == Type::Text) {
        f.size = kBaseText;
        f.zeroLength = true;
    }
    return {f};
}

// The braces fill Field in its member order (size, required, zeroLength), which differs from this
// function's parameter order.
FieldHistory text(const QString &name, int size, bool zeroLength, bool required = false)
{
    return {{name, Type::Text, size, required, zeroLength}};
}

// These helpers take a copy and return it changed, so they nest, as in until(base(...), V37).
FieldHistory since(FieldHistory f, Version v)
{
    f.since = v;
    return f;
}

FieldHistory until(FieldHistory f, Version v)
{
    f.until = v;
    return f;
}

FieldHistory renamedAt50(FieldHistory f, const QString &oldName)
{
    f.oldName = oldName;
    return f;
}

FieldHistory defaultZero(FieldHistory f)
{
    f.field.defaultZero = true;
    return f;
}

// A base table's field that the step to 5.0 deletes.
FieldHistory reserved()
{
    return until(base(QStringLiteral("预留")), V50);
}

// The names as the tables name them; three fields and every base table were renamed at 5.0.
QList<TableHistory> buildHistory()
{
    using S = QString;
    // The names are UTF-8 literals, so they are converted explicitly rather than through the
    // default conversion.
    const auto s = [](const char *utf8) { return QString::fromUtf8(utf8); };
    QList<TableHistory> t;

    // The order of these appends is the order of layoutsAt, and so the order in which tables are
    // created and missing objects are reported.
    t.append({s("shijijibenxinxi"), s("试剂基本信息表"), V30,
              {counter(s("试剂ID")), base(s("拼音码")), base(s("品名")), base(s("规格")), base(s("单位")),
               base(s("组别")), base(s("厂商ID"), Type::Long), base(s("批准文号")),
               until(base(s("预留1")), V37), until(base(s("预留2")), V37),
               since(base(s("停用"), Type::YesNo), V37),
               since(text(s("条形码"), 100, true), V42),
               since(defaultZero(base(s("库存低限"), Type::Single)), V51),
               since(defaultZero(base(s("库存高限"), Type::Single)), V51),
               since(text(s("储存条件"), 100, true), V52),
               since(text(s("开封有效日"), 100, true), V52)},
              // Up to 3.4 the pinyin code was a unique constraint; from 3.7 an ordinary index.
              {{{s("拼音码"), true}, V30, V37}, {{s("拼音码"), false}, V37}}});

    // At 5.3 the plain date index ends and the one with carried columns begins; indexName gives
    // the new one shijibiandongdengji_登记日期_变动标志_试剂ID_数量_单价, so it never collides with
    // shijibiandongdengji_登记日期.
    t.append({s("shijibiandongdengji"), s("试剂变动登记表"), V30,
              {counter(s("登记ID")), base(s("变动标志"), Type::Integer), base(s("单号"), Type::Double),
               base(s("发票号")), base(s("登记日期"), Type::DateTime), base(s("试剂ID"), Type::Long),
               base(s("批号")), base(s("有效期"), Type::DateTime), base(s("数量"), Type::Single),
               base(s("单价"), Type::Currency), base(s("认领部门")), base(s("认领人")),
               base(s("供应商ID"), Type::Long), base(s("操作者ID"), Type::Long), base(s("存放地点")),
               base(s("报损原因")), until(base(s("预留1")), V43), until(base(s("预留2")), V43),
               since(text(s("入库ID"), 100, true), V43)},
              // The date index became one that also carries every field the ledger's sums over
              // the whole register read (opening balances, stocktaking), so they never read the
              // rows, which take five times its size; searches by date use it as before. It came
              // in after files stamped 5.3 were in use: the upgrade brings them to it.
              {{{s("单号")}}, {{s("试剂ID")}}, {{s("登记日期")}, V30, V53}, {{s("入库ID")}, V43},
               {{s("登记日期"), false, {s("变动标志"), s("试剂ID"), s("数量"), s("单价")}}, V53}}});

    t.append({s("shijikucun"), s("试剂库存表"), V30,
              {counter(s("库存ID")), base(s("试剂ID"), Type::Long), base(s("批号")),
               base(s("有效期"), Type::DateTime), base(s("数量"), Type::Single),
               base(s("单价"), Type::Currency), base(s("存放地点")), base(s("供应商ID"), Type::Long),
               until(base(s("预留1")), V43), until(base(s("预留2")), V43),
               since(text(s("入库ID"), 100, true), V43)},
              {{{s("试剂ID")}}, {{s("入库ID")}, V43}}});

    // Both firms' tables share one layout; only the table, key and name fields differ, and the
    // full-name field was called 预留 before 5.0.
    for (const auto &[table, oldName, key, shortName, fullName] :
         {std::array<S, 5>{s("changshang"), s("厂商表"), s("厂商ID"), s("厂商"), s("厂商全称")},
          std::array<S, 5>{s("gongyingshang"), s("供应商表"), s("供应商ID"), s("供应商"), s("供应商全称")}}) {
        t.append({table, oldName, V30,
                  {counter(key), base(s("拼音码")), base(shortName), base(s("地址")), base(s("邮政编码")),
                   base(s("电话")), base(s("传真")), base(s("联系人")), base(s("Email")), base(s("主页")),
                   renamedAt50(base(fullName), s("预留"))},
                  {}});
    }

    t.append({s("yonghu"), s("用户表"), V30,
              {counter(s("用户ID")), base(s("代码")), base(s("用户名")), base(s("密码")),
               base(s("超级用户"), Type::YesNo), base(s("权限")), base(s("在职显示"), Type::YesNo), reserved()},
              {}});

    // An empty oldKey leaves the key's name unchanged, so only 认领部门ID has an old name (部门ID).
    for (const auto &[table, oldName, key, oldKey, name] :
         {std::array<S, 5>{s("zubie"), s("组别表"), s("组别ID"), S(), s("组别")},
          std::array<S, 5>{s("renlingren"), s("认领人表"), s("认领人ID"), S(), s("认领人")},
          std::array<S, 5>{s("renlingbumen"), s("认领部门表"), s("认领部门ID"), s("部门ID"), s("认领部门")}}) {
        t.append({table, oldName, V30, {counter(key, oldKey), base(s("拼音码")), base(name), reserved()}, {}});
    }

    // This table has no counter, so hasCounter is false for it at every version.
    t.append({s("danweixinxi"), s("单位信息表"), V30,
              {base(s("单位名称")), reserved(), until(base(s("其他")), V52)}, {}});

    // Tables begin at their since version: at V30, layoutsAt leaves this one out and layoutAt
    // returns nothing for it.
    t.append({s("danwei"), s("单位表"), V34,
              {counter(s("单位ID")), until(text(s("数字码"), 50, false), V52), text(s("拼音码"), 50, false),
               text(s("单位"), 20, false)},
              {}});

    t.append({s("cunfangdidian"), s("存放地点表"), V40,
              {counter(s("存放地点ID")), text(s("拼音码"), 10, false, true), text(s("存放地点"), 20, false, true),
               until(text(s("预留"), 100, true), V50)},
              {{{s("拼音码"), true}}}});

    // The Memo field is written out in full: required and not accepting empty strings, so it gets
    // NOT NULL and the nonempty check, but no length check because its size is 0.
    t.append({s("jishiben"), s("记事本表"), V41,
              {counter(s("记事本ID")), base(s("日期"), Type::DateTime), text(s("标题"), 255, false, true),
               {{s("内容"), Type::Memo, 0, true, false}}, defaultZero(base(s("用户ID"), Type::Long))},
              {}});

    t.append({s("dingdanjiben"), s("订单基本表"), V37,
              {counter(s("订单基本ID")), text(s("订单号"), 50, false), base(s("生成日期"), Type::DateTime),
               base(s("生成时间"), Type::DateTime), defaultZero(base(s("操作者ID"), Type::Long))},
              {{{s("操作者ID")}}}});

    t.append({s("dingdanmingxi"), s("订单明细表"), V37,
              {counter(s("订单明细ID")), defaultZero(base(s("订单基本ID"), Type::Long)), text(s("品名"), 50, false),
               text(s("规格"), 50, false), text(s("厂商"), 50, false), since(text(s("供应商"), 100, true), V41),
               text(s("数量"), 50, false), text(s("单位"), 50, false), text(s("单价"), 50, false),
               text(s("金额"), 50, false), since(text(s("出库数/天数"), 100, true), V41),
               since(text(s("现库存"), 100, true), V41)},
              {{{s("订单基本ID")}}}});

    // There is no old name, so the name is DBVersion at every version, and keeperName uses the
    // title instead.
    t.append({s("DBVersion"), S(), V52, {text(s("DBVer"), 50, true)}, {}, s("数据库版本")});
    return t;
}

const QList<TableHistory> &history()
{
    // A function-local static is built once, on first call, so the pointers historyOf returns stay
    // valid for the whole run.
    static const QList<TableHistory> h = buildHistory();
    return h;
}

// Matches current names only; a name from before 5.0 finds nothing.
const TableHistory *historyOf(const QString &currentName)
{
    for (const TableHistory &t : history())
        if (t.name == currentName)
            return &t;
    return nullptr;
}

// The until version itself no longer has the item, because its step deletes it; VNever (1000) is
// above every real version.
bool livesAt(Version since, Version until, Version v)
{
    return since <= v && v < until;
}

// For example, shijikucun with old name 试剂库存表 gives 试剂库存表 at V43 and shijikucun at V50.
QString nameAt(const QString &name, const QString &oldName, Version v)
{
    return v < V50 && !oldName.isEmpty() ? oldName : name;
}

// Fields keep the history's order, which gives the 0-based positions the windows use.
Layout build(const TableHistory &t, Version v)
{
    Layout l;
    l.name = nameAt(t.name, t.oldName, v);
    for (const FieldHistory &f : t.fields) {
        if (!livesAt(f.since, f.until, v))
            continue;
        Field field = f.field;
        field.name = nameAt(f.field.name, f.oldName, v);
        l.fields.append(field);
    }
    for (const IndexHistory &i : t.indexes)
        if (livesAt(i.since, i.until, v))
            l.indexes.append(i.index);
    return l;
}

// Counter and YesNo return early, so NOT NULL, DEFAULT 0 and the checks never apply to them.
// base("品名") yields "品名" TEXT CONSTRAINT "len_品名" CHECK(length("品名") <= 255), with no nonempty
// check because it accepts empty strings.
QString columnSql(const Field &f)
{
    const QString col = quoted(f.name);
    QString sql = col + u' ';
    switch (f.type) {
    case Type::Counter: return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Type::Long:
    case Type::Integer:
    case Type::Double: sql += QStringLiteral("INTEGER"); break;
    case Type::Single:
    case Type::Currency: sql += QStringLiteral("REAL"); break;
    case Type::DateTime:
    case Type::Text:
    case Type::Memo: sql += QStringLiteral("TEXT"); break;
    case Type::YesNo: return sql + QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
    if (f.required)
        sql += QStringLiteral(" NOT NULL");
    if (f.defaultZero)
        sql += QStringLiteral(" DEFAULT 0");
    // Memo can get the nonempty check here but never the length check below, which applies to Text
    // only.
    if ((f.type == Type::Text || f.type == Type::Memo) && !f.zeroLength)
        sql += QStringLiteral(" CONSTRAINT ") + quoted(QStringLiteral("nonempty_") + f.name) + QStringLiteral(" CHECK(")
               + col + QStringLiteral(" <> '')");
    if (f.type == Type::Text && f.size > 0)
        sql += QStringLiteral(" CONSTRAINT ") + quoted(QStringLiteral("len_") + f.name) + QStringLiteral(" CHECK(length(")
               + col + QStringLiteral(") <= ") + QString::number(f.size) + u')';
    return sql;
}

} // namespace

// Doubling embedded quotes keeps the name one identifier: a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The tens give the major number and the units the minor: 53 becomes "5.3".
QString versionText(Version v)
{
    return QStringLiteral("%1.%2").arg(static_cast<int>(v) / 10).arg(static_cast<int>(v) % 10);
}

int Layout::position(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name == name)
            return i;
    return -1;
}

const Field *Layout::field(const QString &name) const
{
    const int i = position(name);
    return i < 0 ? nullptr : &fields.at(i);
}

QString Layout::createSql() const
{
    QStringList columns;
    for (const Field &f : fields)
        columns.append(columnSql(f));
    return QStringLiteral("CREATE TABLE ") + quoted(name) + QStringLiteral(" (\n    ")
           + columns.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
}

// For example, shijikucun's index on 试剂ID is named shijikucun_试剂ID; before 5.0 the prefix is the
// Chinese table name, because name is the layout's name at that version.
QString Layout::indexName(const Index &index) const
{
    // Index names are global in SQLite; the engine's were per table.
    QString n = name + u'_' + index.field;
    for (const QString &c : index.carries)
        n += u'_' + c;
    return n;
}

QStringList Layout::indexSql() const
{
    QStringList sql;
    for (const Index &i : indexes) {
        // Unique indexes add COLLATE NOCASE to the key column only; carried columns follow the key
        // after commas, inside the same parentheses.
        sql.append(QStringLiteral("CREATE ") + (i.unique ? QStringLiteral("UNIQUE ") : QString())
                   + QStringLiteral("INDEX ") + quoted(indexName(i)) + QStringLiteral(" ON ") + quoted(name)
                   + QStringLiteral(" (") + quoted(i.field)
                   + (i.unique ? QStringLiteral(" COLLATE NOCASE") : QString()));
        for (const QString &c : i.carries)
            sql.last() += QStringLiteral(", ") + quoted(c);
        sql.last() += u')';
    }
    return sql;
}

// Only values stored as real are rounded, to four decimals; integers, text and NULL pass through
// unchanged.
QString roundedExpression(const QString &column)
{
    const QString c = quoted(column);
    return QStringLiteral("CASE WHEN typeof(") + c + QStringLiteral(") = 'real' THEN round(") + c
           + QStringLiteral(", 4) ELSE ") + c + QStringLiteral(" END");
}

// The WHEN clause lets the trigger fire only while some value is real and unrounded. The UPDATE in
// its body fires the update trigger again, but by then the WHEN is false, which ends the
// recursion. The insert trigger comes first and the update trigger second; differences relies on
// that order.
QStringList Layout::triggerSql() const
{
    QStringList columns, sets, whens;
    for (const Field &f : fields) {
        if (!f.rounded())
            continue;
        const QString c = quoted(f.name);
        columns.append(c);
        sets.append(c + QStringLiteral(" = ") + roundedExpression(f.name));
        whens.append(QStringLiteral("typeof(NEW.") + c + QStringLiteral(") = 'real' AND NEW.") + c
                     + QStringLiteral(" <> round(NEW.") + c + QStringLiteral(", 4)"));
    }
    // A table with no Single or Currency field gets no triggers at all.
    if (columns.isEmpty())
        return {};
    const QString when = QStringLiteral(" WHEN ") + whens.join(QStringLiteral(" OR "));
    const QString body = QStringLiteral("\nBEGIN\n    UPDATE ") + quoted(name) + QStringLiteral(" SET ")
                         + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = NEW.rowid;\nEND");
    return {QStringLiteral("CREATE TRIGGER ") + quoted(name + QStringLiteral("_round_insert"))
                + QStringLiteral(" AFTER INSERT ON ") + quoted(name) + when + body,
            QStringLiteral("CREATE TRIGGER ") + quoted(name + QStringLiteral("_round_update"))
                + QStringLiteral(" AFTER UPDATE OF ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" ON ")
                + quoted(name) + when + body};
}

// Includes every table whose first version is at or before v, in history order.
QList<Layout> layoutsAt(Version v)
{
    QList<Layout> layouts;
    for (const TableHistory &t : history())
        if (t.since <= v)
            layouts.append(build(t, v));
    return layouts;
}

// Returns nothing both for a name of no table and for a table that did not exist yet at v.
std::optional<Layout> layoutAt(const QString &currentName, Version v)
{
    const TableHistory *t = historyOf(currentName);
    if (!t || t->since > v)
        return std::nullopt;
    return build(*t, v);
}

// The current layouts are cached on first call, so the returned reference stays valid; the lookup
// is by the name at kCurrent.
const Layout &current(const QString &name)
{
    static const QList<Layout> layouts = layoutsAt(kCurrent);
    for (const Layout &l : layouts)
        if (l.name == name)
            return l;
    throw std::out_of_range("no table " + name.toStdString());
}

// A name of no table is returned unchanged.
QString tableNameAt(const QString &currentName, Version v)
{
    const TableHistory *t = historyOf(currentName);
    return t ? nameAt(t->name, t->oldName, v) : currentName;
}

// Either the current or the old name matches. The title is used first; otherwise the trailing 表 of
// the old name is removed, so shijikucun becomes 试剂库存.
QString keeperName(const QString &table)
{
    for (const TableHistory &t : history()) {
        if (t.name != table && t.oldName != table)
            continue;
        if (!t.title.isEmpty())
            return t.title;
        return t.oldName.endsWith(u'表') ? t.oldName.chopped(1) : t.oldName;
    }
    return table;
}

// Searches the table's whole field history regardless of v; an unknown table or field keeps its
// current name.
QString fieldNameAt(const QString &currentTable, const QString &currentField, Version v)
{
    if (const TableHistory *t = historyOf(currentTable))
        for (const FieldHistory &f : t->fields)
            if (f.field.name == currentField)
                return nameAt(f.field.name, f.oldName, v);
    return currentField;
}

// The table must exist before the indexes and triggers that name it.
void createTable(dao::Database &db, const Layout &layout)
{
    db.exec(layout.createSql());
    for (const QString &sql : layout.indexSql())
        db.exec(sql);
    for (const QString &sql : layout.triggerSql())
        db.exec(sql);
}

// Every statement runs inside one transaction, and it is committed only after the last of them.
void createTables(dao::Database &db, Version v)
{
    dao::Transaction t(db);
    for (const Layout &l : layoutsAt(v))
        createTable(db, l);
    // DBVersion exists only from 5.2, so earlier layouts get no stamp; at V53 the row holds "5.3".
    if (v >= V52)
        db.exec(QStringLiteral("INSERT INTO DBVersion (DBVer) VALUES (?)"), {versionText(v)});
    t.commit();
}

QStringList differences(dao::Database &db)
{
    struct Object {
        QString type;
        QString table;
        QString sql;
    };
    QHash<QString, Object> expected;
    QStringList order;
    // expected finds objects by name; order keeps layout order for the report of missing objects.
    const auto expect = [&](const QString &type, const QString &name, const QString &table, const QString &sql) {
        expected.insert(name, {type, table, sql});
        order.append(name);
    };
    for (const Layout &l : layoutsAt(kCurrent)) {
        expect(QStringLiteral("table"), l.name, l.name, l.createSql());
        const QStringList indexSql = l.indexSql();
        // indexSql emits one statement per index in the same order, so entry i pairs with
        // indexes.at(i).
        for (int i = 0; i < l.indexes.size(); ++i)
            expect(QStringLiteral("index"), l.indexName(l.indexes.at(i)), l.name, indexSql.at(i));
        const QStringList triggers = l.triggerSql();
        if (!triggers.isEmpty()) {
            expect(QStringLiteral("trigger"), l.name + QStringLiteral("_round_insert"), l.name, triggers.at(0));
            expect(QStringLiteral("trigger"), l.name + QStringLiteral("_round_update"), l.name, triggers.at(1));
        }
    }

    QStringList found;
    // Leaves out SQLite's own objects, such as sqlite_sequence, which AUTOINCREMENT creates, and
    // automatic indexes. substr(name, 1, 7) covers exactly the seven characters of 'sqlite_'.
    const dao::Result r = db.select(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_master "
        "WHERE type IN ('table', 'index', 'trigger') AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
    QStringList diffs;
    for (const dao::Row &row : r.rows) {
        const QString name = row.text(1);
        found.append(name);
        const auto it = expected.constFind(name);
        if (it == expected.constEnd()) {
            diffs.append(QStringLiteral("extra %1 %2").arg(row.text(0), name));
            continue;
        }
        // The stored CREATE text is compared exactly, so even whitespace that differs counts as a
        // difference.
        if (it->type != row.text(0) || it->table != row.text(2) || it->sql != row.text(3))
            diffs.append(QStringLiteral("%1 %2 differs:\n%3\nexpected:\n%4").arg(row.text(0), name, row.text(3), it->sql));
    }
    // Anything expected but not found is reported in layout order.
    for (const QString &name : std::as_const(order))
        if (!found.contains(name))
            diffs.append(QStringLiteral("missing %1 %2").arg(expected.value(name).type, name));
    return diffs;
}

} // namespace schema
