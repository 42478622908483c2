#include "DamageMark.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace dao::damageMark {
namespace {

// A mark that cannot be written costs only the reminder at the next start: the keeper
// meets the damage and the question again where a read finds it.
void write(const QString &databasePath, const QByteArray &state, const QByteArray &identity)
{
    QSaveFile file(pathFor(databasePath));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(state + ' ' + identity + '\n');
        file.commit();
    }
}

QList<QByteArray> fieldsOf(const QString &databasePath)
{
    QFile file(pathFor(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(256).trimmed().split(' ');
}

} // namespace

QString pathFor(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".dmg");
}

// The device and inode of the file.
QByteArray identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':'
           + QByteArray::number(static_cast<qulonglong>(st.st_ino));
}

Mark read(const QString &databasePath)
{
    const QList<QByteArray> fields = fieldsOf(databasePath);
    if (fields.isEmpty())
        return {};
    Mark mark;
    // Anything but a repair under way counts as damage met: a mark half readable still is one.
    mark.state = fields.first() == "repairing" ? State::Repairing : State::Met;
    const QByteArray identity = identityOf(databasePath);
    mark.sameFile = fields.size() > 1 && !identity.isEmpty() && fields.at(1) == identity;
    return mark;
}

void setMet(const QString &databasePath)
{
    write(databasePath, "met", identityOf(databasePath));
}

void setRepairing(const QString &databasePath)
{
    write(databasePath, "repairing", identityOf(databasePath));
}

void clear(const QString &databasePath)
{
    QFile::remove(pathFor(databasePath));
}

} // namespace dao::damageMark
