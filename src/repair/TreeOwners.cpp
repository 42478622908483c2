/*
 * Decides which table each tree of pages that no entry reaches belongs to. A tree is matched by
 * its row shape against the pattern of each table still to be filled. Where several tables fit,
 * the tree is defined as a table of the page reader and read once per candidate. Its rows are
 * scored against that table's namings (values read from the rebuilt file or given outright) and
 * against the backup's rows and root page. All choices are then ranked and handed out greedily,
 * each tree at most once.
 */
#include "TreeOwners.h"

#include "dao/Database.h"
#include "dao/Statement.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace dao {
namespace {

// Rows read for telling trees apart: the registers that share a shape are small.
constexpr qint64 kRowsCompared = 20000;

using Values = QSet<QString>;
// Rows as texts: the rowid, then each field, a key field holding the rowid it is.
using Rows = QList<QStringList>;

// NULL becomes a marker text of its own, so the sets below count it as one distinct value.
QString fieldText(sqlite3_stmt *s, int i)
{
    return sqlite3_column_type(s, i) == SQLITE_NULL ? QStringLiteral("\u0001null") : columnText(s, i);
}

// The rows of a statement of `SELECT rowid, *` form, as far as they read.
Rows rowsOf(sqlite3 *db, const QString &sql, const QByteArray &pattern)
{
    Rows rows;
    Statement s;
    // A statement that will not prepare gives no rows, and a step error ends the reading with the
    // rows read so far.
    if (!prepareTolerant(db, sql.toUtf8(), s))
        return rows;
    while (rows.size() < kRowsCompared && sqlite3_step(s.stmt) == SQLITE_ROW) {
        QStringList row{fieldText(s.stmt, 0)};
        for (int i = 1; i < sqlite3_column_count(s.stmt); ++i)
            row.append(i - 1 < pattern.size() && pattern.at(i - 1) == 'k' ? row.first() : fieldText(s.stmt, i));
        rows.append(row);
    }
    return rows;
}

Values column(const Rows &rows, int c)
{
    Values values;
    // A negative index means columnOf found no such column; the empty set then scores 0 in alike.
    if (c < 0)
        return values;
    for (const QStringList &r : rows)
        if (c + 1 < r.size())
            values.insert(r.at(c + 1));
    return values;
}

Values whole(const Rows &rows)
{
    Values values;
    for (const QStringList &r : rows)
        values.insert(r.mid(1).join(u'\u001f'));
    return values;
}

Values valuesOf(sqlite3 *db, const QString &sql)
{
    Values values;
    Statement s;
    if (prepareTolerant(db, sql.toUtf8(), s))
        while (sqlite3_step(s.stmt) == SQLITE_ROW)
            values.insert(fieldText(s.stmt, 0));
    return values;
}

// How alike two sets are: the share of their union that both hold.
double alike(const Values &a, const Values &b)
{
    // Worked case: {x,y,z} and {y,z,w} share 2 of a union of 4, giving 0.5.
    if (a.isEmpty() || b.isEmpty())
        return 0;
    const Values &small = a.size() < b.size() ? a : b;
    const Values &large = a.size() < b.size() ? b : a;
    qsizetype common = 0;
    for (const QString &v : small)
        common += large.contains(v);
    return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

// The backup, read only and never written.
class Backup {
public:
    Backup(const QString &path, const QString &key)
    {
        // An empty path leaves m_db null, so rows and root then give nothing.
        if (path.isEmpty() || sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        const QByteArray k = key.toUtf8();
        // The backup is read with the same key as the damaged file.
        sqlite3_key(m_db, k.constData(), static_cast<int>(k.size()));
    }
    ~Backup() { sqlite3_close_v2(m_db); }
    Backup(const Backup &) = delete;
    Backup &operator=(const Backup &) = delete;

    Rows rows(const CatalogueEntry &table, const QByteArray &pattern) const
    {
        return m_db ? rowsOf(m_db, QStringLiteral("SELECT rowid, * FROM ") + quoteIdent(table.name), pattern) : Rows();
    }
    qint64 root(const QString &table) const
    {
        Statement s;
        const QByteArray name = table.toUtf8();
        if (!m_db || !prepareTolerant(m_db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?", s))
            return 0;
        sqlite3_bind_text(s.stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0) : 0;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString treeTable(const Tree &t)
{
    return QStringLiteral("vd_tree_%1").arg(t.root);
}

CatalogueEntry treeReading(const Tree &t)
{
    QStringList columns;
    for (int i = 0; i < t.shape.size(); ++i)
        columns.append(QStringLiteral("c%1").arg(i));
    const QString name = treeTable(t);
    // Each field becomes a plain column: a tree rooted at page 42 with three fields reads as
    // CREATE TABLE vd_tree_42(c0,c1,c2).
    return {QStringLiteral("table"), name, name,
            QStringLiteral("CREATE TABLE %1(%2)").arg(name, columns.join(u',')), t.root};
}

struct Choice {
    double score = 0;
    // Index into owners; tree is an index into trees.
    int owner = 0;
    int tree = 0;
};

} // namespace

QList<QList<Tree>> ownersOf(PageReader &pages, Database &to, const QList<Owner> &owners, const QList<Tree> &trees,
                            const QList<Naming> &namings, const QString &backup, const QString &key)
{
    QList<QByteArray> patterns;
    for (const Owner &o : owners)
        patterns.append(patternOf(o.table));
    QList<QList<int>> candidates(trees.size());
    QList<CatalogueEntry> contested;
    for (int t = 0; t < trees.size(); ++t) {
        for (int o = 0; o < owners.size(); ++o)
            if (fits(trees.at(t).shape, patterns.at(o)))
                candidates[t].append(o);
        // Only trees that more than one table fits need reading; the rest are settled by shape
        // alone.
        if (candidates.at(t).size() > 1)
            contested.append(treeReading(trees.at(t)));
    }

    QList<Choice> choices;
    if (!contested.isEmpty()) {
        // Makes the contested trees readable by SQL under their treeTable names.
        pages.define(contested);
        const Backup copy(backup, key);
        QHash<int, Rows> backupRows;
        QHash<int, qint64> backupRoots;
        QHash<QString, Values> named;
        for (int t = 0; t < trees.size(); ++t) {
            // Trees with one candidate get a score of 0; a tree that fits no table gets no choice
            // and is never placed.
            if (candidates.at(t).size() < 2) {
                for (const int o : candidates.at(t))
                    choices.append({0, o, t});
                continue;
            }
            const Tree &tree = trees.at(t);
            for (const int o : candidates.at(t)) {
                const CatalogueEntry &table = owners.at(o).table;
                const Rows rows = rowsOf(pages.handle(), QStringLiteral("SELECT rowid, * FROM ") + treeTable(tree),
                                         patterns.at(o));
                double score = 0;
                for (const Naming &n : namings) {
                    if (n.table != table.name)
                        continue;
                    const QString id = n.fromTable + u'.' + n.fromColumn;
                    // Cached by source table and column, so a column named by several namings is
                    // read from the rebuilt file once; listed values, when given, are used
                    // instead.
                    if (!named.contains(id))
                        named.insert(id, n.values.isEmpty() ? valuesOf(to.handle(), QStringLiteral("SELECT DISTINCT ")
                                                                                        + quoteIdent(n.fromColumn)
                                                                                        + QStringLiteral(" FROM ")
                                                                                        + quoteIdent(n.fromTable))
                                                            : Values(n.values.cbegin(), n.values.cend()));
                    score += alike(column(rows, columnOf(table, n.column)), named.value(id));
                }
                // The backup is read once per table, however many trees it competes for.
                if (!backupRows.contains(o)) {
                    backupRows.insert(o, copy.rows(table, patterns.at(o)));
                    backupRoots.insert(o, copy.root(table.name));
                }
                // A score is the sum of every naming's likeness, the likeness to the backup's
                // rows, and 1 more when the backup's root page is this tree's root.
                score += alike(whole(rows), whole(backupRows.value(o))) + (backupRoots.value(o) == tree.root ? 1 : 0);
                choices.append({score, o, t});
            }
        }
    } else {
        for (int t = 0; t < trees.size(); ++t)
            for (const int o : candidates.at(t))
                choices.append({0, o, t});
    }
    // The highest score comes first. On equal scores, the earlier table in owners chooses first,
    // and it takes its trees from the lowest root up, which is the order used when nothing is
    // contested.
    std::ranges::sort(choices, [&](const Choice &a, const Choice &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.owner != b.owner)
            return a.owner < b.owner;
        return trees.at(a.tree).root < trees.at(b.tree).root;
    });

    QList<QList<Tree>> owned(owners.size());
    QList<bool> placed(trees.size(), false);
    for (const Choice &c : std::as_const(choices)) {
        const Tree &tree = trees.at(c.tree);
        if (placed.at(c.tree))
            continue;
        const bool overlaps = std::ranges::any_of(owned.at(c.owner), [&](const Tree &other) {
            // The rowid ranges are inclusive, so [1,10] and [10,20] overlap.
            return tree.low <= other.high && other.low <= tree.high;
        });
        // A tree is also refused when its table is still listed and already holds a row in the
        // tree's rowid range.
        if (overlaps
            || (owners.at(c.owner).listed
                && to.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(owners.at(c.owner).table.name)
                                 + QStringLiteral(" WHERE rowid BETWEEN ? AND ?"),
                             {tree.low, tree.high})
                           .toLongLong()
                       > 0))
            continue;
        owned[c.owner].append(tree);
        placed[c.tree] = true;
    }
    // Trees left unplaced appear in no list.
    return owned;
}

} // namespace dao
