#include "TypedDate.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace typeddate {

namespace {

constexpr int kParts = 3;

// 00-29 are this century's years, 30-99 the last one's.
int fullYear(int twoDigits)
{
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u' ';
}

// A year of 1, 2 or 4 digits; 0 for one that can be no year.
int yearOf(const QString &digits)
{
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() == 1 || digits.size() == 2)
        return fullYear(digits.toInt());
    return 0;
}

QDate dateOf(const QString &year, const QString &month, const QString &day)
{
    const int y = yearOf(year);
    if (y == 0)
        return {};
    return QDate(y, month.toInt(), day.toInt());
}

// Year, month and day with separators between them, or eight digits; a separator pressed
// twice between two parts, or trailing ones, change nothing.
std::optional<QDate> wholeDate(const QString &typed)
{
    static const QRegularExpression eight(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})[-/. ]*$"));
    static const QRegularExpression parted(
        QStringLiteral("^(\\d{1,2}|\\d{4})[-/. ]+(\\d{1,2})[-/. ]+(\\d{1,2})[-/. ]*$"));
    for (const QRegularExpression *form : {&eight, &parted}) {
        const QRegularExpressionMatch m = form->match(typed);
        if (m.hasMatch())
            return dateOf(m.captured(1), m.captured(2), m.captured(3));
    }
    return std::nullopt;
}

bool partFull(int part, const QString &digits)
{
    if (part == 0)
        return digits.size() == 4;
    const QChar most = part == 1 ? u'1' : u'3';
    return digits.size() == 2 || (digits.size() == 1 && digits.at(0) > most);
}

// The digits that fall to each part when they fill the parts in turn from `start`.
struct Filled {
    std::array<QString, kParts> digits;
    int part = 0; // where the next digit goes; kParts when past the day
    bool overflow = false; // a digit came after the day
};

Filled fill(int start, const QString &typed)
{
    Filled f;
    f.part = start;
    bool justFilled = false;
    for (const QChar c : typed) {
        if (isSeparator(c)) {
            if (!justFilled && f.part < kParts)
                ++f.part;
            justFilled = false;
            continue;
        }
        if (f.part >= kParts) {
            f.overflow = true;
            return f;
        }
        f.digits[f.part] += c;
        justFilled = partFull(f.part, f.digits[f.part]);
        if (justFilled)
            ++f.part;
    }
    return f;
}

// The date the filled parts give, the parts not typed taken from base (its day kept
// within the month); none when digits came after the day.
QDate filledDate(const QDate &base, const Filled &f)
{
    const QString &y = f.digits[0];
    const QString &m = f.digits[1];
    const QString &d = f.digits[2];
    const int year = y.isEmpty() ? base.year() : yearOf(y);
    const int month = m.isEmpty() ? base.month() : m.toInt();
    if (f.overflow || year == 0 || month < 1 || month > 12)
        return {};
    if (!d.isEmpty())
        return QDate(year, month, d.toInt());
    return QDate(year, month, std::min(base.day(), QDate(year, month, 1).daysInMonth()));
}

} // namespace

bool isDateKey(QChar c)
{
    return (c >= u'0' && c <= u'9') || isSeparator(c);
}

Result read(const QDate &base, int part, const QString &typed)
{
    Result r;
    for (const QChar c : typed) {
        if (!isDateKey(c)) {
            r.shown = typed;
            r.caret = int(typed.size());
            return r;
        }
    }
    const Filled f = fill(part, typed);
    const QDate filled = filledDate(base, f);
    const std::optional<QDate> whole = wholeDate(typed);

    if (whole && whole->isValid())
        r.date = *whole;
    else if (filled.isValid())
        r.date = filled;

    if (f.overflow) {
        // Typed past the day: the keys as they came, until they make a whole date.
        r.shown = typed;
        r.caret = int(typed.size());
        r.part = kParts - 1;
        return r;
    }
    const QDate shownDate = filled.isValid() ? filled : base;
    const std::array<QString, kParts> own = {shownDate.toString(QStringLiteral("yyyy")),
                                             shownDate.toString(QStringLiteral("MM")),
                                             shownDate.toString(QStringLiteral("dd"))};
    for (int i = 0; i < kParts; ++i) {
        const QString text = f.digits[i].isEmpty() ? own[i] : f.digits[i];
        if (i > 0)
            r.shown += u'-';
        if (i == f.part) {
            r.caret = int(r.shown.size()) + int(f.digits[i].size());
            r.selected = f.digits[i].isEmpty() ? int(text.size()) : 0;
        }
        r.shown += text;
    }
    if (f.part >= kParts)
        r.caret = int(r.shown.size());
    r.part = std::min(f.part, kParts - 1);
    return r;
}

} // namespace typeddate
