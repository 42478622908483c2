#include "LiveCopy.h"

#include "Database.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace dao {
namespace {

// Small enough that a copy adds next to nothing to the program's memory, large enough that
// a network share is read in few requests.
constexpr sqlite3_int64 kPiece = 1 << 20;

[[noreturn]] void cannotWrite(const QSaveFile &out, const QString &target)
{
    throw std::runtime_error(
        (QStringLiteral("不能写入文件：") + target + QStringLiteral("（") + out.errorString() + QStringLiteral("）"))
            .toStdString());
}

[[noreturn]] void cannotRead(const Database &db, int rc)
{
    throw DaoError(jetNumberOf(rc, QString::fromUtf8(sqlite3_errstr(rc))), QString::fromUtf8(sqlite3_errstr(rc)), rc,
                   db.path());
}

} // namespace

void copyLiveFile(Database &db, const QString &target, const std::function<void()> &held)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(out, target);
    {
        Transaction hold(db);
        if (held)
            held();
        // Read through the engine's own handle of the file: a second handle of ours, once
        // closed, would drop every lock this process holds on the file.
        sqlite3_file *file = nullptr;
        int rc = sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc != SQLITE_OK || !file || !file->pMethods)
            cannotRead(db, rc == SQLITE_OK ? SQLITE_CANTOPEN : rc);
        sqlite3_int64 size = 0;
        if ((rc = file->pMethods->xFileSize(file, &size)) != SQLITE_OK)
            cannotRead(db, rc);
        QByteArray piece(static_cast<qsizetype>(std::min(size, kPiece)), Qt::Uninitialized);
        for (sqlite3_int64 at = 0; at < size;) {
            const int n = static_cast<int>(std::min(kPiece, size - at));
            if ((rc = file->pMethods->xRead(file, piece.data(), n, at)) != SQLITE_OK)
                cannotRead(db, rc);
            if (out.write(piece.constData(), n) != n)
                cannotWrite(out, target);
            at += n;
        }
    } // the lock goes as soon as the last piece is read: the flush and rename touch only the copy
    if (!out.commit())
        cannotWrite(out, target);
}

} // namespace dao
