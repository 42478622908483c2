/*
 * Checks the expiry picker of the receipt window against an independent reading of date texts.
 * readDate is that reading, and its own table test pins its rules. The fixture opens the window
 * once per test and finds the picker and its inner line editor. play drives a seeded Keeper: it
 * enters the field, runs rounds of random steps each checked at once, then a leave that either
 * ends the sequence or is refused and starts another round. The main test plays consecutive seeds
 * and stops at the first failing one.
 */
#include "DateMessages.h"
#include "DateParts.h"
#include "EveryWindowFixture.h"
#include "ReceiptLineFields.h"
#include "RandomKeeper.h"
#include "TypingKeeper.h"

#include "widgets/DatePicker.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

// Random keeper sequences played on the expiry of the receipt window inside the main window:
// whatever the keys, the field gives up the reading of the text it shows when it is left, or
// refuses exactly that text, and raises no box before the leave but on a paste. A failure
// names its seed and keys; DATE_KEYS_SEED=n plays that sequence alone.
namespace {

using Boxes = TypingKeeper::Boxes;

// Seeds run from kFirstSeed to kFirstSeed + kSequences - 1, so a seed reported in a failure lies
// in that range and replays alone through DATE_KEYS_SEED.
constexpr int kSequences = 2000;
constexpr unsigned kFirstSeed = 64064;

// The same four characters the Keeper types as separators in play.
bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u' ';
}

// The test's own reading of a date text, the rule as the keeper learns it: eight digits, or
// year, month and day between separators (a run of them counting once, trailing ones
// ignored); a year of one or two digits is the one nearest 2026 ending in them, when two are
// as near the later of two digits and the earlier of one; the field takes 1900-01-01 to 9999-12-31.
std::optional<QDate> readDate(QString text)
{
    // Trailing separators go first, so "27 5 20 " ends as "27 5 20" and splits into three groups.
    while (!text.isEmpty() && isSeparator(text.back()))
        text.chop(1);
    // Digits go onto the last group; a separator opens a new group only after a non-separator, so
    // "2027--5-20" still makes three groups. A leading separator or any other character, including
    // a non-ASCII digit, reads as no date.
    QStringList groups{QString()};
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            groups.last() += c;
        else if (!isSeparator(c) || i == 0)
            return std::nullopt;
        else if (!isSeparator(text.at(i - 1)))
            groups << QString();
    }
    // A lone run of eight digits splits 4/2/2: "20270520" becomes 2027, 05, 20.
    if (groups.size() == 1 && groups[0].size() == 8)
        groups = {groups[0].left(4), groups[0].mid(4, 2), groups[0].mid(6)};
    // Month and day need one or two digits each, so "2027-005-20" and "2027-5" read as nothing.
    if (groups.size() != 3 || groups[1].isEmpty() || groups[1].size() > 2 || groups[2].isEmpty()
        || groups[2].size() > 2)
        return std::nullopt;
    int year = groups[0].toInt();
    // Only candidates within one period of 2026 can end in the digits. For "77": 1977 is 49 away
    // and 2077 is 51, so 1977. For "76": 1976 and 2076 are both 50 away, and the tie goes to the
    // later one for two digits. For "1": 2021 and 2031 are both 5 away, and the earlier one stays,
    // so 2021.
    if (groups[0].size() == 1 || groups[0].size() == 2) {
        const int period = groups[0].size() == 1 ? 10 : 100;
        int best = 0;
        for (int candidate = 2026 - period; candidate <= 2026 + period; ++candidate)
            if (candidate % period == year
                && (best == 0 || std::abs(candidate - 2026) < std::abs(best - 2026)
                    || (std::abs(candidate - 2026) == std::abs(best - 2026) && period == 100)))
                best = candidate;
        year = best;
    } else if (groups[0].size() != 4) {
        return std::nullopt;
    }
    // An impossible day such as 2027-02-30 makes an invalid QDate. A four-digit year cannot pass
    // 9999, so only the lower bound needs checking.
    const QDate date(year, groups[1].toInt(), groups[2].toInt());
    if (!date.isValid() || date < QDate(1900, 1, 1))
        return std::nullopt;
    return date;
}

TEST(DateKeySequencesOracle, ReadsTheTextsAsTheKeeperMeansThem)
{
    const struct {
        const char *text;
        QDate date;
    } cases[] = {
        {"2027-05-20", QDate(2027, 5, 20)}, {"20270520", QDate(2027, 5, 20)}, {"27 5 20 ", QDate(2027, 5, 20)},
        {"30-06-30", QDate(2030, 6, 30)},   {"77/1/2", QDate(1977, 1, 2)},    {"76.1.2", QDate(2076, 1, 2)},
        {"2027--5-20", QDate(2027, 5, 20)}, {"2027-02-30", {}},                 {"28", {}},
        {"-2027-5-20", {}},                 {"202-5-20", {}},                   {"1899-12-31", {}},
        {"2027-5", {}},                     {"2027-005-20", {}},                {"9-5-20", QDate(2029, 5, 20)},
        {"1/5/20", QDate(2021, 5, 20)},     {"2.5.20", QDate(2022, 5, 20)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readDate(QString::fromLatin1(c.text)).value_or(QDate()), c.date) << c.text;
}

class DateKeySequencesTest : public EveryWindowFixture {
protected:
    // DTPrq[1] is the expiry picker; its child QLineEdit holds the text, cursor and selection the
    // checks read.
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        w = qobject_cast<FrmProductIn *>(open(7, "FrmProductIn"));
        ASSERT_NE(w, nullptr);
        picker = w->DTPrq[1];
        edit = picker->findChild<QLineEdit *>();
    }

    // Entries 4 and 5 sit on either side of the picker in the tab order the entering checks
    // expect.
    QComboBox *field(int i) const { return w->CmbField[static_cast<size_t>(i)]; }
    QLineEdit *entry(int i) const { return field(i)->lineEdit(); }
    bool inPicker() const { return QApplication::focusWidget() == picker; }
    // A save adds one row here; refused leaves must leave the count unchanged.
    qint64 lines() { return count(QStringLiteral("shijibiandongdengji")); }

    // A click on the character at `index` of the field's text (past its end: after it).
    void clickAt(int index)
    {
        // Walks x one pixel at a time until cursorPositionAt passes index, so the click lands just
        // inside character index. Past the end it stops at the right edge.
        const int y = edit->height() / 2;
        int x = 0;
        while (x < edit->width() - 1 && edit->cursorPositionAt(QPoint(x, y)) < index + 1)
            ++x;
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }

    // Plays one sequence; false once a check failed.
    bool play(unsigned seed, bool shownBoxes);

    FrmProductIn *w = nullptr;
    DatePicker *picker = nullptr;
    QLineEdit *edit = nullptr;
};

// What the keeper does, chosen at random.
class Keeper : public RandomKeeper {
public:
    using RandomKeeper::RandomKeeper;

    // A day within sixty years of 1990 in one of six formats readDate accepts, one of them with a
    // trailing space.
    QString date()
    {
        const QDate d = QDate(1990, 1, 1).addDays(below(365 * 60));
        const char *formats[] = {"yyyy-MM-dd", "yyyy/M/d", "yyyyMMdd", "yy.M.d", "yy MM dd", "yyyy-MM-dd "};
        return d.toString(QString::fromLatin1(pick(formats)));
    }
    QString impossible()
    {
        // Every text here fails readDate: a day the month lacks, month 13, or 29 February of a
        // common year.
        const char *texts[] = {"2027-02-30", "2027-11-31", "2027-13-01", "27/4/31", "2027 2 29", "20270231"};
        return QString::fromLatin1(pick(texts));
    }

};

bool DateKeySequencesTest::play(unsigned seed, bool shownBoxes)
{
    Keeper k(seed);
    std::string keys;
    // Reports the seed and the keys so far after any failed check, and returns true so the caller
    // stops the sequence.
    const auto failed = [&] {
        if (!HasFailure())
            return false;
        ADD_FAILURE() << "seed " << seed << " (DATE_KEYS_SEED=" << seed << "), keys:" << keys;
        return true;
    };
    const qint64 before = lines();
    const bool saving = k.chance(6);
    if (saving)
        fillReceiptLine(w, supplier, serum);
    picker->setDate(QDate(2000, 1, 1).addDays(k.below(365 * 40)));
    TypingKeeper keeper(shownBoxes ? Boxes::Shown : Boxes::Answered);

    // Values 2 and 3 both fall to the default branch, so half the sequences enter by a click on a
    // date part.
    switch (k.below(4)) {
    case 0:
        keys += " [Tab in]";
        entry(4)->setFocus();
        QTest::keyClick(entry(4), Qt::Key_Tab);
        break;
    case 1:
        keys += " [Shift+Tab in]";
        entry(5)->setFocus();
        QTest::keyClick(entry(5), Qt::Key_Tab, Qt::ShiftModifier);
        break;
    default: {
        const QDateTimeEdit::Section parts[] = {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection,
                                                QDateTimeEdit::DaySection};
        const QDateTimeEdit::Section part = k.pick(parts);
        keys += " [click in " + std::to_string(int(part)) + "]";
        clickDatePart(picker, part);
    }
    }
    EXPECT_TRUE(inPicker()) << "not in the field";
    if (failed())
        return false;

    // A readable leave ends the sequence. A refused leave starts another round, and the third
    // refusal ends it with a whole date.
    for (int round = 0;; ++round) {
        const int steps = 1 + k.below(12);
        for (int step = 0; step < steps; ++step) {
            const QString text = edit->text();
            // With no selection, selStart is the cursor and selLength is 0, so the replacement
            // check below applies only to selections.
            const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int selLength = int(edit->selectedText().size());
            const qsizetype boxes = keeper.boxes().size();
            bool pasted = false;
            QString typed; // a digit typed over a selection
            // Out of 100: 40 digits, 8 separators, 10 keys, 10 clicks, 3 double-clicks, 5 pastes,
            // 24 whole texts.
            const int what = k.below(100);
            QWidget *to = QApplication::focusWidget();
            if (what < 40) {
                typed = QString(QChar(u'0' + k.below(10)));
                keys += " " + typed.toStdString();
                QTest::keyClicks(to, typed);
            } else if (what < 48) {
                const char seps[] = {'-', '/', '.', ' '};
                const char sep = k.pick(seps);
                keys += sep == ' ' ? std::string(" Space") : " " + std::string(1, sep);
                QTest::keyClicks(to, QString(QLatin1Char(sep)));
            } else if (what < 58) {
                const struct {
                    Qt::Key key;
                    Qt::KeyboardModifiers modifiers;
                    const char *name;
                } moves[] = {
                    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
                    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
                    {Qt::Key_Left, Qt::NoModifier, "Left"},
                    {Qt::Key_Right, Qt::NoModifier, "Right"},
                    {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
                    {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
                    {Qt::Key_Home, Qt::NoModifier, "Home"},
                    {Qt::Key_End, Qt::NoModifier, "End"},
                    {Qt::Key_Up, Qt::NoModifier, "Up"},
                    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                    {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
                    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                };
                const auto &m = k.pick(moves);
                keys += std::string(" ") + m.name;
                QTest::keyClick(to, m.key, m.modifiers);
            } else if (what < 68) {
                const int at = k.below(int(text.size()) + 1);
                keys += " click@" + std::to_string(at);
                clickAt(at);
            } else if (what < 71) {
                keys += " double-click";
                QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() / 3, edit->height() / 2));
            } else if (what < 76) {
                // A readable date, an impossible one, or "28", which readDate rejects.
                const QString clip = k.chance(50) ? k.date() : k.chance(50) ? k.impossible() : QStringLiteral("28");
                keys += " paste\"" + clip.toStdString() + "\"";
                QGuiApplication::clipboard()->setText(clip);
                QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
                pasted = true;
            } else {
                const QString whole = k.chance(60) ? k.date() : k.impossible();
                keys += " \"" + whole.toStdString() + "\"";
                QTest::keyClicks(to, whole);
            }
            keeper.settle();
            const QString now = edit->text();
            EXPECT_TRUE(inPicker()) << "left the field";
            // Exactly one new box after a paste is taken as a refusal. The refused text is read
            // between the quotes of the box's message.
            if (pasted && keeper.boxes().size() == boxes + 1) {
                // A paste that makes no date is refused at once, naming it; the field as it was.
                const QString box = keeper.boxes().last().text;
                const QString named = box.section(u'“', 1).section(u'”', 0, 0);
                EXPECT_EQ(box, noDateMessage(named));
                EXPECT_FALSE(readDate(named)) << "refused " << named.toStdString();
                EXPECT_EQ(now, text) << "the refused paste changed the text";
            } else if (pasted) {
                EXPECT_EQ(keeper.boxes().size(), boxes);
                EXPECT_TRUE(readDate(now)) << "a paste taken shows " << now.toStdString();
            } else {
                EXPECT_EQ(keeper.boxes().size(), boxes) << "a box before the leave: "
                                                         << keeper.boxes().value(boxes).text.toStdString();
            }
            // The date the field holds at any moment is the reading of the text it shows.
            if (const std::optional<QDate> shown = readDate(now)) {
                EXPECT_EQ(picker->date(), *shown) << "shows " << now.toStdString();
            }
            // A digit typed replaces what was shown selected (a day the month lacks aside,
            // which keeps within the month).
            if (!typed.isEmpty() && selLength > 0) {
                const QString replaced = text.left(selStart) + typed + text.mid(selStart + selLength);
                const std::optional<QDate> kept = readDate(now);
                const bool dayKept = !readDate(replaced) && kept && now.startsWith(text.left(selStart) + typed)
                                     && kept->day() == kept->daysInMonth();
                EXPECT_TRUE(now == replaced || dayKept)
                    << "shown " << text.toStdString() << " [" << selStart << "+" << selLength << "], then "
                    << now.toStdString();
            }
            if (failed())
                return false;
        }

        // The leave, from the text shown.
        const QString shown = edit->text();
        const std::optional<QDate> date = readDate(shown);
        const qsizetype boxes = keeper.boxes().size();
        const qint64 saved = lines();
        // Without saving, the leave is Tab, Enter, or a click on entry 5, all kept in the window.
        const int how = saving ? 3 : k.below(3);
        const char *hows[] = {" Tab", " Enter", " click-away", " Alt+S"};
        keys += hows[how];
        QWidget *to = QApplication::focusWidget();
        switch (how) {
        case 0: QTest::keyClick(to, Qt::Key_Tab); break;
        case 1: QTest::keyClick(to, Qt::Key_Return); break;
        case 2: QTest::mouseClick(entry(5), Qt::LeftButton); break;
        default: QTest::keyClick(to, Qt::Key_S, Qt::AltModifier); break;
        }
        keeper.settle();
        // A readable text must leave without a box, and the picker must hold its reading. Alt+S
        // must also store exactly one line, whose newest stock row carries that expiry.
        if (date) {
            EXPECT_EQ(keeper.boxes().size(), boxes) << "left with " << shown.toStdString() << ": "
                                                     << keeper.boxes().value(boxes).text.toStdString();
            EXPECT_FALSE(inPicker()) << "left with " << shown.toStdString();
            EXPECT_EQ(picker->date(), *date) << "left with " << shown.toStdString();
            if (how == 3) {
                EXPECT_EQ(lines(), saved + 1) << "saved with " << shown.toStdString();
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM shijikucun WHERE 库存ID=(SELECT MAX(库存ID) "
                                                     "FROM shijikucun)"))
                              .toDate(),
                          *date);
            }
            failed();
            return !HasFailure();
        }
        // A refusal shows exactly one box naming the text, keeps the focus in the field with the
        // whole text selected, and stores nothing.
        EXPECT_EQ(keeper.texts().mid(boxes), QStringList{noDateMessage(shown)}) << "left with " << shown.toStdString();
        EXPECT_TRUE(inPicker()) << "refused " << shown.toStdString();
        EXPECT_EQ(edit->selectedText(), shown) << "refused";
        EXPECT_EQ(lines(), saved);
        if (failed())
            return false;
        if (round == 2) {
            // Enough: a whole date over the text refused.
            keys += " Ctrl+A \"2026-12-31\" Tab";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026-12-31"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            keeper.settle();
            EXPECT_FALSE(inPicker());
            EXPECT_EQ(picker->date(), QDate(2026, 12, 31));
            // The refused Alt+S leaves stored nothing, and the closing Tab saves nothing, so the
            // count is back at its start.
            if (saving) {
                EXPECT_EQ(lines(), before);
            }
            failed();
            return !HasFailure();
        }
    }
}

TEST_F(DateKeySequencesTest, TheFieldGivesUpTheReadingOfItsTextOrRefusesThatText)
{
    // With the variable set, only that seed runs, with its boxes shown.
    const QByteArray only = qgetenv("DATE_KEYS_SEED");
    if (!only.isEmpty()) {
        play(only.toUInt(), true);
        return;
    }
    // Every fortieth sequence with its boxes really shown, taking the focus and giving it back.
    for (int i = 0; i < kSequences; ++i)
        if (!play(kFirstSeed + unsigned(i), i % 40 == 0))
            return;
}

} // namespace
