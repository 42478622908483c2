#include "TypedDate.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace typeddate {

namespace {

constexpr int kParts = 3;

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u' ';
}

// The year nearest today that ends in the digits: a year repeats its last digit every ten
// years, its last two every hundred. Halfway, two digits reach ahead ("76" in 2026 is 2076)
// and one digit back ("1" is 2021): a single digit names a year close at hand, and five
// years ahead is further than a keeper means by it.
int nearestYear(const QString &digits, const QDate &today)
{
    const int period = digits.size() == 1 ? 10 : 100;
    const int now = today.year();
    const int before = now - ((now - digits.toInt()) % period + period) % period;
    const bool back = now - before < period / 2 || (period == 10 && now - before == period / 2);
    return back ? before : before + period;
}

// A year of 1, 2 or 4 digits; 0 for one that can be no year.
int yearOf(const QString &digits, const QDate &today)
{
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() == 1 || digits.size() == 2)
        return nearestYear(digits, today);
    return 0;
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
// within the month); none when they make no date.
QDate filledDate(const QDate &base, const Filled &f, const QDate &today)
{
    const QString &y = f.digits[0];
    const QString &m = f.digits[1];
    const QString &d = f.digits[2];
    const int year = y.isEmpty() ? base.year() : yearOf(y, today);
    const int month = m.isEmpty() ? base.month() : m.toInt();
    if (year == 0 || month < 1 || month > 12)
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

QDate dateOf(const QString &text, const QDate &today)
{
    static const QRegularExpression eight(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})[-/. ]*$"));
    static const QRegularExpression parted(
        QStringLiteral("^(\\d{1,2}|\\d{4})[-/. ]+(\\d{1,2})[-/. ]+(\\d{1,2})[-/. ]*$"));
    for (const QRegularExpression *form : {&eight, &parted}) {
        const QRegularExpressionMatch m = form->match(text);
        if (!m.hasMatch())
            continue;
        const int year = yearOf(m.captured(1), today);
        return year == 0 ? QDate() : QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    }
    return {};
}

Typing typeInto(const QDate &base, int part, const QString &typed, const QDate &today)
{
    Typing t;
    const Filled f = fill(part, typed);
    if (f.overflow || !std::all_of(typed.begin(), typed.end(), isDateKey)) {
        // Typed past the day (or what no key gives, pasted): the keys as they came.
        t.shown = typed;
        t.caret = int(typed.size());
        t.part = kParts - 1;
        return t;
    }
    const QDate filled = filledDate(base, f, today);
    const QDate shownDate = filled.isValid() ? filled : base;
    const std::array<QString, kParts> own = {shownDate.toString(QStringLiteral("yyyy")),
                                             shownDate.toString(QStringLiteral("MM")),
                                             shownDate.toString(QStringLiteral("dd"))};
    for (int i = 0; i < kParts; ++i) {
        const QString text = f.digits[i].isEmpty() ? own[i] : f.digits[i];
        if (i > 0)
            t.shown += u'-';
        if (i == f.part) {
            t.caret = int(t.shown.size()) + int(f.digits[i].size());
            t.selected = f.digits[i].isEmpty() ? int(text.size()) : 0;
        }
        t.shown += text;
    }
    if (f.part >= kParts)
        t.caret = int(t.shown.size());
    t.part = std::min(f.part, kParts - 1);
    return t;
}

int partAt(const QString &text, int pos)
{
    int part = 0;
    for (int i = 0; i < std::min(pos, int(text.size())); ++i)
        if (isSeparator(text.at(i)) && (i == 0 || !isSeparator(text.at(i - 1))))
            ++part;
    return std::min(part, kParts - 1);
}

void EditedText::insert(const QString &keys)
{
    const int start = selectionStart();
    text.replace(start, selectionLength(), keys);
    caret = anchor = start + int(keys.size());
}

void EditedText::backspace()
{
    if (selectionLength() == 0 && caret > 0)
        anchor = caret - 1;
    insert(QString());
}

void EditedText::deleteForward()
{
    if (selectionLength() == 0 && caret < text.size())
        anchor = caret + 1;
    insert(QString());
}

void EditedText::moveTo(int to, bool extend)
{
    caret = std::clamp(to, 0, int(text.size()));
    if (!extend)
        anchor = caret;
}

void EditedText::step(int by, bool extend)
{
    if (!extend && selectionLength() > 0)
        moveTo(by < 0 ? selectionStart() : selectionStart() + selectionLength(), false);
    else
        moveTo(caret + by, extend);
}

void EditedText::selectAll()
{
    anchor = 0;
    caret = int(text.size());
}

void EditedText::selectPartAt(int pos)
{
    const auto digit = [this](int i) { return i >= 0 && i < text.size() && text.at(i).isDigit(); };
    pos = std::clamp(pos, 0, int(text.size()));
    anchor = pos;
    caret = pos;
    while (digit(anchor - 1))
        --anchor;
    while (digit(caret))
        ++caret;
}

} // namespace typeddate
