#pragma once

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

namespace dao {

// A statement of the repair's own connections, finalised when it goes.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// A table or column name as SQL text names it, whatever it holds.
inline QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// With a damaged list of tables the first statement fails while the readable part of it
// is taken in; the next one works against that part.
inline bool prepareTolerant(sqlite3 *db, const QByteArray &sql, Statement &s)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s.stmt, nullptr) == SQLITE_OK)
            return true;
        sqlite3_finalize(s.stmt);
        s.stmt = nullptr;
    }
    return false;
}

inline QString columnText(sqlite3_stmt *s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

} // namespace dao
