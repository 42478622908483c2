#pragma once

#include <QString>

namespace dao {

// Bytes this program may still write on the file system that holds path (a folder or a
// file in it); -1 when the system cannot tell.
qint64 freeSpaceAt(const QString &path);

// A stand-in for the file system's answer (a full disk in tests); nullptr restores it.
using FreeSpaceProbe = qint64 (*)(const QString &path);
void setFreeSpaceProbe(FreeSpaceProbe probe);

} // namespace dao
