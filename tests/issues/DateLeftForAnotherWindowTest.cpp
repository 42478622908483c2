#include "DateMessages.h"
#include "EveryWindowFixture.h"
#include "ReceiptLineFields.h"

#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

// A date field left for another child window of the main window with a text that makes no
// date: no leave refuses it there, so the save of its own window, however it is reached, must.
namespace {

struct DateWindow {
    const char *name;
    int command;
    const char *picker;
    const char *column; // where the date is stored
    const char *typed;  // makes no date
    QDate mended;
    int lastField; // the entry field before the save button
};

const DateWindow kWindows[] = {
    {"FrmProductIn", 7, "DTPrq_1", "有效期", "2027-02-30", QDate(2027, 2, 28), 7},
    {"FrmProductOut", 8, "DTPrq", "登记日期", "2026-02-30", QDate(2026, 2, 28), 5},
    {"FrmProductScrap", 9, "DTPrq", "登记日期", "2026-4-31", QDate(2026, 4, 30), 6},
};

// How the keeper saves once in the other window: a click straight on the save button; back in
// the window by a click on its frame (the date has the focus again) or on an entry field, the
// access key; or a click on the last entry field and Enter on to the button and on it.
enum class Route { Click, AccessKeyBackByTheFrame, AccessKeyBackByAField, EnterFromTheLastField };

struct SaveRoute {
    const char *name;
    Route route;
};

const SaveRoute kRoutes[] = {{"Click", Route::Click},
                             {"AccessKeyBackByTheFrame", Route::AccessKeyBackByTheFrame},
                             {"AccessKeyBackByAField", Route::AccessKeyBackByAField},
                             {"EnterFromTheLastField", Route::EnterFromTheLastField}};

class DateLeftForAnotherWindowTest : public EveryWindowFixture,
                                     public ::testing::WithParamInterface<std::tuple<DateWindow, SaveRoute>> {
protected:
    QComboBox *field(int i) const { return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i)); }
    QPushButton *saveButton() const { return w->findChild<QPushButton *>(QStringLiteral("CmdSave")); }

    // The window with a line typed, the text typed into its date, then the register of
    // reagents opened beside it, the two windows tiled. Null unless the focus is there.
    DatePicker *typeAndSwitch(const DateWindow &c)
    {
        w = open(c.command, c.name);
        if (!w)
            return nullptr;
        auto *picker = w->findChild<DatePicker *>(QString::fromLatin1(c.picker));
        if (c.command == 7) {
            fillReceiptLine(qobject_cast<FrmProductIn *>(w), supplier, serum);
        } else {
            field(1)->setEditText(QStringLiteral("检验科"));
            field(2)->setEditText(QStringLiteral("张三"));
            typeInto(field(3), QStringLiteral("xjys"));
        }
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        main->DoIt(19);
        QWidget *other = main->loadedWindow(QStringLiteral("FrmSetProduct"));
        if (!other)
            return nullptr;
        for (QMdiSubWindow *frame : main->mdiArea->subWindowList())
            frame->showNormal();
        main->mdiArea->tileSubWindows();
        main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
        QTest::qWait(20);
        return other->isAncestorOf(QApplication::focusWidget()) ? picker : nullptr;
    }

    void save(Route route, int lastField)
    {
        switch (route) {
        case Route::Click:
            QTest::mouseClick(saveButton(), Qt::LeftButton);
            break;
        case Route::AccessKeyBackByTheFrame:
            QTest::mouseClick(w->parentWidget(), Qt::LeftButton, {}, QPoint(w->parentWidget()->width() / 2, 8));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            break;
        case Route::AccessKeyBackByAField:
            QTest::mouseClick(field(0)->lineEdit(), Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            break;
        case Route::EnterFromTheLastField:
            QTest::mouseClick(field(lastField)->lineEdit(), Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        }
        QTest::qWait(20);
    }

    QDate storedDate(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM shijibiandongdengji WHERE 登记ID=(SELECT MAX(登记ID) FROM "
                                          "shijibiandongdengji)")
                               .arg(QString::fromUtf8(column)))
            .toDate();
    }

    QWidget *w = nullptr;
};

// Refused with the text shown, nothing stored, the keeper in the field with the text selected;
// the text mended, the same route stores the date shown.
TEST_P(DateLeftForAnotherWindowTest, TheSaveRefusesTheTextShownAndStoresItMended)
{
    const auto &[c, r] = GetParam();
    DatePicker *picker = typeAndSwitch(c);
    ASSERT_NE(picker, nullptr);
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));

    dialogs.expectExact(noDateMessage(QString::fromLatin1(c.typed)));
    save(r.route, c.lastField);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), lines);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    auto *edit = picker->findChild<QLineEdit *>();
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.typed));
    EXPECT_FALSE(saveButton()->isDown());

    QTest::keyClicks(picker, c.mended.toString(Qt::ISODate));
    save(r.route, c.lastField);
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + 1);
    EXPECT_EQ(storedDate(c.column), c.mended);
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, DateLeftForAnotherWindowTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kRoutes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
