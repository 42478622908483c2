#pragma once

#include <QString>

// The boxes of the date fields and of the year check made when a document's date is left.
inline QString yearQuestion()
{
    return QStringLiteral("您输入的年份可能有误！请检查...") + QString(11, u' ') + QStringLiteral("\n\n返回修改？");
}

inline QString noDateMessage(const QString &typed)
{
    return QStringLiteral("“%1”不是有效的日期！\n\n请重新输入。").arg(typed);
}
