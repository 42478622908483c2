/*
 * Checks, for each listed field of a business window, that opening the catalogue window on top and
 * closing it with Escape hands the focus back to that field with its text, cursor and selection as
 * they were. The fixture registers the windows of four modules and shows a main window before each
 * case. Each Return row names the window, the DoIt command that opens it, the field and the text
 * to type into it. The test opens the window, types, moves the cursor, opens the catalogue by
 * command 19, closes it, flushes deferred deletions and then checks focus and editing state.
 */
#include "IssueFixture.h"

#include "issues/Registration.h"
#include "queries/Registration.h"
#include "receipts/Registration.h"
#include "registers/Registration.h"
#include "ShownMainWindow.h"
#include "shell/FrmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// A field of a business window that the keeper leaves for a window on top.
struct Return {
    const char *window;
    // Passed to FrmMain::DoIt; the test then expects the window named above to be loaded.
    int command;
    const char *field;
    const char *typed;
};

// Each entry becomes one test instance named window_field by the generator below, so each window
// and field pair must stay unique or gtest rejects the duplicate names.
const Return kReturns[] = {
    {"FrmProductIn", 7, "CmbField_4", "B2026"},
    {"FrmProductOut", 8, "CmbField_3", "xj"},
    {"FrmProductOut", 8, "CmbField_4", "2"},
    {"FrmQIn", 12, "CmbFPH", "FP01"},
};

class FocusReturnTest : public IssueFixture, public ::testing::WithParamInterface<Return> {
protected:
    void SetUp() override
    {
        IssueFixture::SetUp();
        receipts::registerWindows();
        issues::registerWindows();
        registers::registerWindows();
        queries::registerWindows();
        main = std::make_unique<FrmMain>();
        showMainWindow(*main);
    }
    void TearDown() override
    {
        // The main window goes before the fixture's own teardown, while what the fixture set up is
        // still in place.
        main.reset();
        IssueFixture::TearDown();
    }

    // The field's line editor: where the keeper's keys go.
    static QLineEdit *editorOf(QWidget *field)
    {
        // A combo box's editor is its embedded line edit, and a line edit is its own editor; any
        // other widget gives null, which the test asserts against.
        auto *combo = qobject_cast<QComboBox *>(field);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    }

    // The name of the control with the focus: an editable field's, not its editor's.
    static QString focusedField()
    {
        // When an editable combo has the focus, Qt reports its inner line edit as the focus
        // widget; stepping up to the combo lets the name compare with the field's object name.
        QWidget *f = QApplication::focusWidget();
        if (f && f->parentWidget() && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    }

    std::unique_ptr<FrmMain> main;
};

TEST_P(FocusReturnTest, TheFieldGetsTheFocusBackAsItWasWhenTheCatalogueCloses)
{
    const Return &r = GetParam();
    ModBase::OutMode = 0;
    main->DoIt(r.command);
    QWidget *w = main->loadedWindow(QString::fromLatin1(r.window));
    ASSERT_NE(w, nullptr);
    auto *field = w->findChild<QWidget *>(QString::fromLatin1(r.field));
    ASSERT_NE(field, nullptr);
    QLineEdit *edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    typeInto(field, QString::fromLatin1(r.typed));
    edit->setCursorPosition(1); // the keeper was mending a character
    const QString text = edit->text();

    main->DoIt(19);
    QWidget *catalogue = main->loadedWindow(QStringLiteral("FrmSetProduct"));
    ASSERT_NE(catalogue, nullptr);
    // The catalogue must hold the focus, or Escape would go to the business window instead of
    // closing the catalogue.
    ASSERT_TRUE(catalogue->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Delivers pending deferred deletions, so a window closed through deleteLater is gone before
    // the null check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->loadedWindow(QStringLiteral("FrmSetProduct")), nullptr);

    EXPECT_EQ(focusedField(), field->objectName());
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_FALSE(edit->hasSelectedText());
    // The next keys go on where the keeper was.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    // Worked example: with the text xj and the cursor at 1, typing 9 must give x9j, which shows
    // the key landed at the cursor and replaced no selection.
    EXPECT_EQ(edit->text(), text.left(1) + QStringLiteral("9") + text.mid(1));
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusReturnTest, ::testing::ValuesIn(kReturns),
                         [](const ::testing::TestParamInfo<Return> &info) {
                             return std::string(info.param.window) + "_" + info.param.field;
                         });

} // namespace
