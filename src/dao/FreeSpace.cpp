/*
 * Free-space queries go through a replaceable probe, which by default asks Qt's storage info about
 * the volume holding the path.
 */
#include "FreeSpace.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace dao {
namespace {

qint64 systemFreeSpace(const QString &path)
{
    const QStorageInfo storage(QFileInfo(path).absoluteFilePath());
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

FreeSpaceProbe g_probe = systemFreeSpace;

} // namespace

qint64 freeSpaceAt(const QString &path)
{
    return g_probe(path);
}

void setFreeSpaceProbe(FreeSpaceProbe probe)
{
    // A null probe restores the system query, so g_probe is never null when freeSpaceAt calls it.
    g_probe = probe ? probe : systemFreeSpace;
}

} // namespace dao
