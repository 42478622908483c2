#include "DateMessages.h"
#include "EveryWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

using platform::Answer;

namespace {

// A document window with a whole line typed, its entry date and the flag its lines are stored
// with.
struct Window {
    const char *name;
    int command;
    qint16 outMode;
    const char *date;
    int flag;
    std::function<void(QWidget *)> fillLine;
    const char *saved; // the box a stored save shows, or empty
};

QComboBox *field(QWidget *w, int i)
{
    return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i));
}

void typeAndTab(QWidget *w, int i, const QString &text)
{
    typeInto(field(w, i), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

void typeClaim(QWidget *w)
{
    typeInto(field(w, 1), QStringLiteral("检验科"));
    typeInto(field(w, 2), QStringLiteral("张三"));
}

const Window kWindows[] = {
    {"FrmProductIn", 7, 0, "DTPrq_0", 1,
     [](QWidget *w) {
         typeAndTab(w, 1, QStringLiteral("bj"));
         typeAndTab(w, 3, QStringLiteral("xjys"));
         typeInto(field(w, 4), QStringLiteral("B9"));
         typeInto(field(w, 5), QStringLiteral("2"));
         typeInto(field(w, 6), QStringLiteral("3"));
     },
     ""},
    {"FrmProductOut", 8, 0, "DTPrq", 2,
     [](QWidget *w) {
         typeClaim(w);
         typeAndTab(w, 3, QStringLiteral("xjys"));
     },
     ""},
    {"FrmProductOutPatch", 8, 1, "DTPrq", 2,
     [](QWidget *w) {
         typeClaim(w);
         typeInto(w->findChild<QComboBox *>(QStringLiteral("CmbDH")), QStringLiteral("20260115001"));
     },
     "批量出库成功！"},
    {"FrmProductScrap", 9, 0, "DTPrq", 3,
     [](QWidget *w) {
         typeClaim(w);
         typeAndTab(w, 3, QStringLiteral("xjys"));
     },
     ""},
};

class AccessKeyChecksTest : public EveryWindowFixture, public ::testing::WithParamInterface<Window> {
protected:
    // The window opened with its line typed, the keeper in its entry date.
    QWidget *openOnItsDate(const Window &c)
    {
        QWidget *w = open(c.command, c.name, c.outMode);
        if (!w)
            return nullptr;
        c.fillLine(w);
        auto *date = w->findChild<QWidget *>(QString::fromLatin1(c.date));
        if (date)
            date->setFocus(Qt::TabFocusReason);
        return date;
    }
    qint64 linesOn(int flag, const QString &date)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM shijibiandongdengji WHERE 变动标志=? AND 登记日期=?"),
                           {flag, date})
            .toLongLong();
    }
};

// The save by its access key from an entry date of another year acts as Tab and the button:
// "go back" leaves the keeper in the date with nothing stored, Cancel keeps the date and saves.
TEST_P(AccessKeyChecksTest, TheYearQuestionAnsweredGoBackStopsTheSave)
{
    const Window &c = GetParam();
    QWidget *date = openOnItsDate(c);
    ASSERT_NE(date, nullptr);
    QTest::keyClicks(date, QStringLiteral("2025-12-30"));
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));

    dialogs.expectExact(yearQuestion(), Answer::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), lines);
    EXPECT_EQ(QApplication::focusWidget(), date);

    dialogs.expectExact(yearQuestion(), Answer::Cancel);
    if (*c.saved)
        dialogs.expectExact(QString::fromUtf8(c.saved));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(dialogs.done());
    EXPECT_GT(linesOn(c.flag, QStringLiteral("2025-12-30")), 0);
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + linesOn(c.flag, QStringLiteral("2025-12-30")));
}

// A date that does not exist, left by the access key, is refused as typed before the year
// question, and nothing is saved; the real date typed over it is saved by the same key.
TEST_P(AccessKeyChecksTest, AnImpossibleDateStopsTheSaveWithItsOwnRefusal)
{
    const Window &c = GetParam();
    QWidget *date = openOnItsDate(c);
    ASSERT_NE(date, nullptr);
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));
    for (const char *keys : {"2025-11-31", "2025-0"}) {
        QTest::keyClicks(date, QString::fromLatin1(keys));
        dialogs.expectExact(noDateMessage(QLatin1String(keys)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(dialogs.done()) << keys;
        EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), lines) << keys;
        EXPECT_EQ(QApplication::focusWidget(), date) << keys;
    }

    QTest::keyClicks(date, QStringLiteral("2026-11-30"));
    if (*c.saved)
        dialogs.expectExact(QString::fromUtf8(c.saved));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(dialogs.done());
    EXPECT_GT(linesOn(c.flag, QStringLiteral("2026-11-30")), 0);
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, AccessKeyChecksTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

// A click on the save button, from an entry date of another year: the year question answered
// "go back" or not, the release of the click lost to the box or coming after it.
struct SaveClick {
    const char *name;
    Answer answer;
    bool released;
};

const SaveClick kSaveClicks[] = {{"GoBack", Answer::Ok, false},
                                 {"GoBackReleasedAfter", Answer::Ok, true},
                                 {"Keep", Answer::Cancel, false},
                                 {"KeepReleasedAfter", Answer::Cancel, true}};

class SaveClickTest : public EveryWindowFixture, public ::testing::WithParamInterface<std::tuple<Window, SaveClick>> {};

// The click acts as the access key: "go back" saves nothing and leaves the keeper in the date,
// Cancel goes on and saves, once. Either way the button is not left pressed.
TEST_P(SaveClickTest, AClickOnTheSaveButtonActsAsItsAccessKey)
{
    const auto &[c, k] = GetParam();
    QWidget *w = open(c.command, c.name, c.outMode);
    ASSERT_NE(w, nullptr);
    c.fillLine(w);
    auto *date = w->findChild<QWidget *>(QString::fromLatin1(c.date));
    auto *save = w->findChild<QPushButton *>(QStringLiteral("CmdSave"));
    ASSERT_TRUE(date && save);
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("2025-12-30"));
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));
    dialogs.expectExact(yearQuestion(), k.answer);
    if (k.answer == Answer::Cancel && *c.saved)
        dialogs.expectExact(QString::fromUtf8(c.saved));

    QTest::mousePress(save, Qt::LeftButton);
    if (k.released)
        QTest::mouseRelease(save, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(dialogs.done());
    EXPECT_FALSE(save->isDown());
    const qint64 saved = db().scalar(QStringLiteral("SELECT COUNT(*) FROM shijibiandongdengji WHERE 变动标志=? "
                                                    "AND 登记日期='2025-12-30'"),
                                     {c.flag})
                             .toLongLong();
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + saved);
    if (k.answer == Answer::Ok) {
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(QApplication::focusWidget(), date);
    } else {
        EXPECT_EQ(saved, c.outMode ? 4 : 1); // once: the batch issue takes each line of its receipt
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, SaveClickTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kSaveClicks)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
