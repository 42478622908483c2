#include "RepairedStore.h"

#include "Schema.h"

#include "dao/Database.h"

#include <ranges>

namespace schema {
namespace {

QStringList namesOf(dao::Database &db, const QString &type)
{
    QStringList names;
    for (const dao::Row &r : db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? "
                                                      "AND substr(name, 1, 7) <> 'sqlite_'"),
                                       {type})
                                 .rows)
        names.append(r.text(0));
    return names;
}

QStringList fieldNames(const Layout &layout)
{
    QStringList names;
    for (const Field &f : layout.fields)
        names.append(f.name);
    return names;
}

// The version whose layout the most of the file's tables match field for field; of those,
// the one whose layout the file lacks fewest tables of, then the newest.
Version versionOf(dao::Database &db)
{
    const QStringList tables = namesOf(db, QStringLiteral("table"));
    Version best = kCurrent;
    std::pair<qsizetype, qsizetype> bestScore{-1, 0};
    for (const Version v : std::views::reverse(kVersions)) {
        qsizetype matching = 0, lacking = 0;
        for (const Layout &l : layoutsAt(v)) {
            matching += tables.contains(l.name) && db.columns(l.name) == fieldNames(l);
            lacking += !tables.contains(l.name);
        }
        if (const std::pair<qsizetype, qsizetype> score{matching, -lacking}; score > bestScore) {
            bestScore = score;
            best = v;
        }
    }
    return best;
}

// An index the rows cannot take (a unique one over values the damage made equal) stays out:
// the store opens without it.
void createMissing(dao::Database &db, const QStringList &present, const QStringList &names, const QStringList &sql)
{
    for (int i = 0; i < names.size(); ++i) {
        if (present.contains(names.at(i)))
            continue;
        try {
            db.exec(sql.at(i));
        } catch (const dao::DaoError &) {
        }
    }
}

} // namespace

QStringList completeLayout(dao::Database &db)
{
    const Version v = versionOf(db);
    const QStringList tables = namesOf(db, QStringLiteral("table"));
    const QStringList indexes = namesOf(db, QStringLiteral("index"));
    const QStringList triggers = namesOf(db, QStringLiteral("trigger"));
    QStringList made;
    for (const Layout &l : layoutsAt(v)) {
        if (!tables.contains(l.name)) {
            createTable(db, l);
            made.append(l.name);
            continue;
        }
        QStringList indexNames;
        for (const Index &i : l.indexes)
            indexNames.append(l.indexName(i));
        createMissing(db, indexes, indexNames, l.indexSql());
        const QStringList triggerSql = l.triggerSql();
        if (!triggerSql.isEmpty())
            createMissing(db, triggers, {l.name + QStringLiteral("_round_insert"), l.name + QStringLiteral("_round_update")},
                          triggerSql);
    }
    if (v >= V52 && db.scalar(QStringLiteral("SELECT count(*) FROM DBVersion")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO DBVersion (DBVer) VALUES (?)"), {versionText(v)});
    return made;
}

dao::RepairResult repairStore(const QString &path, const QString &key, const dao::RepairProgressSink &progress)
{
    dao::RepairLayout layout;
    layout.progress = progress;
    for (const Version v : std::views::reverse(kVersions)) {
        QList<dao::CatalogueEntry> tables;
        for (const Layout &l : layoutsAt(v))
            tables.append({QStringLiteral("table"), l.name, l.name, l.createSql()});
        layout.layouts.append(tables);
    }
    layout.complete = completeLayout;
    return dao::repairDatabase(path, key, layout);
}

} // namespace schema
