#include "ModINI.h"

#include "platform/Profile.h"

#include <QHash>

namespace ModINI {
namespace {

QString readKey(const QString &section, const QString &key, const QString &file)
{
    return platform::profile::read(file, section, key, QString(), 255).trimmed();
}

// Section and key names compare without letter case, as the file's readers compare them.
QString placeOf(const QString &section, const QString &key, const QString &file)
{
    return file + u'\n' + section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

QHash<QString, QString> &known()
{
    static QHash<QString, QString> values;
    return values;
}

} // namespace

QString GetINI(const QString &section, const QString &key, const QString &file)
{
    const QString value = readKey(section, key, file);
    known().insert(placeOf(section, key, file), value);
    return value;
}

bool WriteINI(const QString &section, const QString &key, const QString &value, const QString &file)
{
    if (!platform::profile::write(file, section, key, value))
        return false;
    // As a later read finds it: trimmed, and cut where the buffer cuts it.
    known().insert(placeOf(section, key, file), readKey(section, key, file));
    return true;
}

std::optional<QString> ChangedElsewhere(const QString &section, const QString &key, const QString &file)
{
    const auto it = known().constFind(placeOf(section, key, file));
    if (it == known().cend())
        return std::nullopt;
    const QString now = readKey(section, key, file);
    return now == *it ? std::nullopt : std::optional<QString>(now);
}

} // namespace ModINI
