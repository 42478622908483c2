#pragma once

#include <QString>

#include <optional>

// One key of the settings file. Workstations started from one program folder share the
// file, so the module remembers each key as this run last read or wrote it.
namespace ModINI {

// The key's value, trimmed; empty when missing, empty or unreadable (never a message).
QString GetINI(const QString &section, const QString &key, const QString &file);
// True when the write succeeded; creates the file and the section when needed.
bool WriteINI(const QString &section, const QString &key, const QString &value, const QString &file);
// The key's value as the file holds it now, when another program wrote it since this run
// last read or wrote it; nothing when it stands as this run left it or was never read.
std::optional<QString> ChangedElsewhere(const QString &section, const QString &key, const QString &file);

} // namespace ModINI
