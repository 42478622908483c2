#include "EveryWindowFixture.h"

#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <utility>

using platform::Answer;

namespace {

// A field whose leave action asks: a look-up field with a name its register lacks, or a
// date picker with a year other than this one.
struct Entry {
    const char *window;
    int command;
    qint16 outMode;
    const char *field;
    const char *typed; // empty: the date picker, set a year back
    const char *table; // the register Yes would add the name to
    const char *question;
};

const Entry kEntries[] = {
    {"FrmProductIn", 7, 0, "CmbField_1", "zzzz", "gongyingshang", "添加新的供应商“zzzz”"},
    {"FrmProductIn", 7, 0, "DTPrq_0", "", "", "您输入的年份可能有误！"},
    {"FrmProductOut", 8, 0, "CmbField_1", "qqq", "renlingbumen", "添加新的认领部门“qqq”"},
    {"FrmProductOut", 8, 0, "CmbField_2", "qqq", "renlingren", "添加新的认领人“qqq”"},
    {"FrmProductOut", 8, 0, "DTPrq", "", "", "您输入的年份可能有误！"},
    {"FrmProductOutPatch", 8, 1, "CmbField_1", "qqq", "renlingbumen", "添加新的认领部门“qqq”"},
    {"FrmProductScrap", 9, 0, "CmbField_2", "qqq", "renlingren", "添加新的认领人“qqq”"},
    {"FrmSetProduct", 19, 0, "CmbField_4", "qqq", "danwei", "添加新的包装单位“qqq”"},
    {"FrmSetProduct", 19, 0, "CmbField_5", "qqq", "zubie", "添加新的组别“qqq”"},
    {"FrmSetProduct", 19, 0, "CmbField_6", "qqq", "changshang", "添加新的生产厂商“qqq”"},
};

// A button that closes the window of a field whose leave action asks, or replaces it.
struct ClosingButton {
    Entry entry;
    const char *button;
    Qt::Key accessKey;
    const char *opens; // the window that replaces it, or empty
};

const ClosingButton kClosingButtons[] = {
    {{"FrmSetProduct", 19, 0, "CmbField_6", "xcs", "changshang", "添加新的生产厂商“xcs”"}, "CmdSet_3", Qt::Key_C, ""},
    {{"FrmProductOut", 8, 0, "CmbField_1", "xbm", "renlingbumen", "添加新的认领部门“xbm”"},
     "CmdPLCK", Qt::Key_L, "FrmProductOutPatch"},
    {{"FrmProductOutPatch", 8, 1, "CmbField_1", "xbm", "renlingbumen", "添加新的认领部门“xbm”"},
     "CmdCGCK", Qt::Key_X, "FrmProductOut"},
};

// A field of a business window that the keeper leaves for a window on top.
struct Return {
    const char *window;
    int command;
    const char *field;
    const char *typed;
};

const Return kReturns[] = {
    {"FrmProductIn", 7, "CmbField_4", "B2026"},
    {"FrmProductOut", 8, "CmbField_3", "xj"},
    {"FrmProductOut", 8, "CmbField_4", "2"},
    {"FrmQIn", 12, "CmbFPH", "FP01"},
};

enum class Closing { Esc, CloseButton, OtherWindow };

class ClosingWindowsTest : public EveryWindowFixture {
protected:
    // Opens the entry's window by its command, the frame maximized or not.
    QWidget *open(const Entry &e, bool maximized)
    {
        QWidget *w = EveryWindowFixture::open(e.command, e.window, e.outMode);
        if (w && !maximized)
            w->parentWidget()->showNormal();
        return w;
    }

    // Gives the entry's field the focus and the text that makes its leave action ask.
    static void fill(QWidget *w, const Entry &e)
    {
        QWidget *field = w->findChild<QWidget *>(QString::fromLatin1(e.field));
        ASSERT_NE(field, nullptr);
        if (*e.typed) {
            typeInto(field, QString::fromUtf8(e.typed));
            return;
        }
        field->setFocus();
        auto *picker = qobject_cast<DatePicker *>(field);
        ASSERT_NE(picker, nullptr);
        picker->setDate(today().addYears(-1));
    }

    static void clickCloseButton(QWidget *w)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        QStyleOptionTitleBar title;
        title.initFrom(frame);
        title.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame));
        title.subControls = QStyle::SC_All;
        title.titleBarFlags = frame->windowFlags();
        title.titleBarState = frame->windowState();
        const QRect button =
            frame->style()->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarCloseButton, frame);
        // The frame presses the control the pointer came over.
        QTest::mouseMove(frame, frame->rect().center());
        QTest::mouseMove(frame, button.center());
        QTest::mouseClick(frame, Qt::LeftButton, {}, button.center());
    }
};

TEST_F(ClosingWindowsTest, ClosingAWindowRunsNoLeaveActionOfItsFields)
{
    const std::pair<Closing, const char *> closings[] = {
        {Closing::Esc, "Esc"}, {Closing::CloseButton, "close button"}, {Closing::OtherWindow, "another window"}};
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(e.window), QString::fromLatin1(e.field)).toStdString());
        const QString name = QString::fromLatin1(e.window);
        const QString table = QString::fromLatin1(e.table);
        const qint64 rows = table.isEmpty() ? 0 : count(table);

        // Moving on to another control of the window asks.
        QWidget *w = open(e, true);
        ASSERT_NE(w, nullptr);
        fill(w, e);
        dialogs.expect(QString::fromUtf8(e.question), Answer::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialogs.done());

        for (const auto &[closing, how] : closings) {
            SCOPED_TRACE(how);
            w = open(e, closing != Closing::CloseButton);
            ASSERT_NE(w, nullptr);
            fill(w, e);
            const qsizetype shown = dialogs.shown().size();
            switch (closing) {
            case Closing::Esc:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case Closing::CloseButton:
                clickCloseButton(w);
                break;
            case Closing::OtherWindow:
                main->DoIt(16);
                break;
            }
            EXPECT_EQ(main->loadedWindow(name), nullptr);
            EXPECT_EQ(dialogs.shown().size(), shown) << dialogs.lastText().toStdString();
            if (!table.isEmpty()) {
                EXPECT_EQ(count(table), rows);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(ClosingWindowsTest, ClosingAndSwitchingButtonsRunNoLeaveAction)
{
    for (const ClosingButton &b : kClosingButtons) {
        const Entry &e = b.entry;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(e.window), QString::fromLatin1(b.button)).toStdString());
        const QString table = QString::fromLatin1(e.table);
        const qint64 rows = count(table);
        for (const bool byKey : {true, false}) {
            SCOPED_TRACE(byKey ? "access key" : "click");
            QWidget *w = open(e, true);
            ASSERT_NE(w, nullptr);
            fill(w, e);
            const qsizetype shown = dialogs.shown().size();
            if (byKey) {
                QTest::keyClick(QApplication::focusWidget(), b.accessKey, Qt::AltModifier);
            } else {
                auto *button = w->findChild<QPushButton *>(QString::fromLatin1(b.button));
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            }
            EXPECT_EQ(main->loadedWindow(QString::fromLatin1(e.window)), nullptr);
            if (*b.opens) {
                EXPECT_NE(main->loadedWindow(QString::fromLatin1(b.opens)), nullptr);
            }
            EXPECT_EQ(dialogs.shown().size(), shown) << dialogs.lastText().toStdString();
            EXPECT_EQ(count(table), rows);
            main->UnloadForms();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

class FocusReturnTest : public ClosingWindowsTest, public ::testing::WithParamInterface<Return> {
protected:
    // The field's line editor: where the keeper's keys go.
    static QLineEdit *editorOf(QWidget *field)
    {
        auto *combo = qobject_cast<QComboBox *>(field);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    }
    // The case's window opened and its text typed into its field as the keeper types it:
    // the field and its line editor, null when either is not there.
    std::pair<QWidget *, QLineEdit *> typedField(const Return &r)
    {
        QWidget *w = EveryWindowFixture::open(r.command, r.window);
        QWidget *field = w ? w->findChild<QWidget *>(QString::fromLatin1(r.field)) : nullptr;
        QLineEdit *edit = field ? editorOf(field) : nullptr;
        if (edit)
            typeInto(field, QString::fromLatin1(r.typed));
        return {field, edit};
    }
};

TEST_P(FocusReturnTest, TheFieldGetsTheFocusBackAsItWasWhenTheCatalogueCloses)
{
    const auto [field, edit] = typedField(GetParam());
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(1); // the keeper was mending a character
    const QString text = edit->text();

    main->DoIt(19);
    QWidget *catalogue = main->loadedWindow(QStringLiteral("FrmSetProduct"));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(catalogue->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->loadedWindow(QStringLiteral("FrmSetProduct")), nullptr);

    EXPECT_TRUE(focusIn(field));
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_FALSE(edit->hasSelectedText());
    // The next keys go on where the keeper was.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    EXPECT_EQ(edit->text(), text.left(1) + QStringLiteral("9") + text.mid(1));
}

// Alt+D and Esc, or Esc twice where the first leaves the menu bar highlighted: the keeper
// comes back to the field as it was, its selection still there to be typed over.
TEST_P(FocusReturnTest, TheFieldIsAsItWasWhenTheMenuBarIsLeft)
{
    const auto [field, edit] = typedField(GetParam());
    ASSERT_NE(edit, nullptr);
    edit->setSelection(edit->text().size(), -1); // the last character, selected backwards
    const QString text = edit->text();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuDB"));
    QTest::keyClick(menu, Qt::Key_Escape);
    if (!focusIn(field))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_TRUE(focusIn(field));
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->selectedText(), text.right(1));
    EXPECT_EQ(edit->cursorPosition(), text.size() - 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(edit->text(), text.chopped(1) + QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusReturnTest, ::testing::ValuesIn(kReturns),
                         [](const ::testing::TestParamInfo<Return> &info) {
                             return std::string(info.param.window) + "_" + info.param.field;
                         });

} // namespace
