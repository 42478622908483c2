/*
 * Tests the reagent catalogue as the main window opens it, including its use as a picker for the
 * receipt window. The fixture registers a FakeReceipt under the receipt window's name, so a
 * reagent picked in the catalogue lands in that fake's picked list. The shared ModBase::PickMode
 * flag decides whether a double-click picks a row or only loads it. The shared PickCS, PickCSID
 * and PickGroup values carry choices to and from the manufacturer and group pickers. The enabled
 * state of the main window's menu actions decides which pickers the catalogue offers.
 */
#include "FrmSetProductFixture.h"

#include "shell/FrmMain.h"
#include "shell/ReagentPickTarget.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

using platform::Answer;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The receipt window as the catalogue sees it: somewhere to put the reagent picked.
class FakeReceipt : public QWidget, public ReagentPickTarget {
public:
    // Records each pick as one "id name unit" string, so a test compares one entry per pick.
    void PickReagent(qint32 reagentId, const QString &name, const QString &unit) override
    {
        picked << QStringLiteral("%1 %2 %3").arg(reagentId).arg(name, unit);
    }
    QStringList picked;
};

// The catalogue inside the main window, opened by its command.
class CataloguePickFixture : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Registered before the main window exists, so loading either window by name creates these
        // objects.
        shell::registerWindow(QStringLiteral("FrmProductIn"), [](QWidget *) { return new FakeReceipt; });
        shell::registerWindow(QStringLiteral("FrmSetProduct"), [](QWidget *p) { return new FrmSetProduct(p); });
        main = std::make_unique<FrmMain>();
        // Logs in a user without super rights; ApplyLoginState then sets the menus for that login.
        logIn({.name = QStringLiteral("张工"), .super = false});
        main->ApplyLoginState();
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        // Reset first, so the main window and the windows it holds are gone before the base
        // fixture's own teardown.
        main.reset();
        CatalogueFixture::TearDown();
    }

    FrmSetProduct *catalogue() const
    {
        // Returns null when the catalogue is not loaded, which is how the tests detect that it has
        // closed.
        return qobject_cast<FrmSetProduct *>(main->loadedWindow(QStringLiteral("FrmSetProduct")));
    }
    FakeReceipt *receipt() const
    {
        // dynamic_cast is used because FakeReceipt has no Q_OBJECT, so qobject_cast cannot reach
        // it.
        return dynamic_cast<FakeReceipt *>(main->loadedWindow(QStringLiteral("FrmProductIn")));
    }

    FrmSetProduct *openCatalogue()
    {
        main->DoIt(19);
        FrmSetProduct *w = catalogue();
        EXPECT_TRUE(w);
        // Waits until one of the two filter options is checked, meaning the window has applied its
        // filter setting.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->OptShow[0]->isChecked() || w->OptShow[1]->isChecked(); }));
        return w;
    }

    void doubleClick(FrmSetProduct *w, int id)
    {
        FlexGrid *grid = w->GridShow;
        int r = 1;
        // Searches the hidden id column from row 1, past the header. The assertion fails the test
        // when no row holds the id.
        while (r < grid->Rows() && grid->TextMatrix(r, 0) != QString::number(id))
            ++r;
        ASSERT_LT(r, grid->Rows());
        // Grid row r is model row r - 1 because the header row has no model row. The double-click
        // lands in column 2 of that row.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(r - 1, 2)).center());
    }

    std::unique_ptr<FrmMain> main;
};

} // namespace

TEST_F(CataloguePickFixture, OpensFromItsMenuAndToolbar)
{
    main->mnuRegBase->trigger();
    ASSERT_TRUE(catalogue());
    catalogue()->close();
    // Deferred deletions are flushed so that the closed catalogue is really gone before the
    // toolbar opens it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(catalogue());
    main->tbRegSet->trigger();
    EXPECT_TRUE(catalogue());
}

TEST_F(CataloguePickFixture, PickRefusesDisabledReagentsAndWritesAnActiveOne)
{
    main->DoIt(7);
    ASSERT_TRUE(receipt());
    ModBase::PickMode = true;
    FrmSetProduct *w = openCatalogue();

    // Reagent 2 is disabled: the message refuses it, pick mode and the catalogue both stay, and
    // nothing is picked.
    dialogs.expectExact(s("“血检停用”已设置停用\n\n不能入库"));
    doubleClick(w, 2);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(ModBase::PickMode);
    EXPECT_EQ(catalogue(), w);
    EXPECT_TRUE(receipt()->picked.isEmpty());

    // An active reagent is written to the receipt, pick mode ends, and the catalogue closes itself
    // once deferred deletions run.
    doubleClick(w, 1);
    EXPECT_EQ(receipt()->picked, QStringList{s("1 血清样本 盒")});
    EXPECT_FALSE(ModBase::PickMode);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(catalogue());

    // Outside pick mode a double-click only loads the row.
    w = openCatalogue();
    doubleClick(w, 1);
    EXPECT_EQ(receipt()->picked.size(), 1);
    EXPECT_EQ(catalogue(), w);
}

TEST_F(CataloguePickFixture, PickModeEndsWithTheCatalogueAndWithoutAReceiptWindow)
{
    main->DoIt(7);
    ModBase::PickMode = true;
    // Closing the catalogue also ends pick mode.
    openCatalogue()->close();
    EXPECT_FALSE(ModBase::PickMode); // a register opened later does not pick for it

    ModBase::PickMode = true;
    FrmSetProduct *w = openCatalogue();
    // With the receipt window gone, a double-click still ends pick mode but leaves the catalogue
    // open.
    main->loadedWindow(QStringLiteral("FrmProductIn"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(receipt());
    doubleClick(w, 1);
    EXPECT_FALSE(ModBase::PickMode);
    EXPECT_EQ(catalogue(), w);
}

TEST_F(CataloguePickFixture, PickersFillTheirFieldsFromTheRegisters)
{
    ModBase::PickMode = true; // opened as the receipt window's picker
    FrmSetProduct *w = openCatalogue();
    w->CmbField[5]->setEditText(s("生化"));
    w->CmbField[6]->setEditText(s("兰州生物"));

    // The manufacturer register opens with PickCS empty. The handler sets the shared name and key,
    // and accepting writes that name into field 6.
    dialogs.expectDialog(QStringLiteral("FrmSetManufacturer"), [](QDialog *) {
        EXPECT_TRUE(ModBase::PickMode);
        EXPECT_EQ(ModBase::PickCS, QString());
        ModBase::PickCS = s("上海试剂");
        ModBase::PickCSID = 2;
        return QDialog::Accepted;
    });
    w->CmdAdd[1]->click();
    EXPECT_EQ(w->CmbField[6]->currentText(), s("上海试剂"));
    EXPECT_EQ(ModBase::PickCSID, 2);
    EXPECT_TRUE(ModBase::PickMode); // still the receipt window's picker
    // The grid is disabled right after the picker returns and is enabled again once the event loop
    // runs.
    EXPECT_FALSE(w->GridShow->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->GridShow->isEnabled(); }));
    // The choice stands selected in its field: a code typed next replaces it.
    EXPECT_EQ(w->focusWidget(), w->CmbField[6]);
    EXPECT_EQ(w->CmbField[6]->lineEdit()->selectedText(), s("上海试剂"));
    QTest::keyClicks(w->CmbField[6]->lineEdit(), QStringLiteral("lz"));
    EXPECT_EQ(w->CmbField[6]->currentText(), QStringLiteral("lz"));

    // Closed without a choice: the manufacturer is gone, the group stays.
    dialogs.expectDialog(QStringLiteral("FrmSetManufacturer"), [](QDialog *) { return QDialog::Rejected; });
    w->CmdAdd[1]->click();
    EXPECT_EQ(w->CmbField[6]->currentText(), QString());
    dialogs.expectDialog(QStringLiteral("FrmSetCategory"), [](QDialog *) {
        EXPECT_EQ(ModBase::PickGroup, s("生化"));
        return QDialog::Rejected;
    });
    w->CmdAdd[0]->click();
    EXPECT_EQ(w->CmbField[5]->currentText(), s("生化"));
    EXPECT_EQ(w->focusWidget(), w->CmbField[5]);

    // Without the right to a register its picker shows nothing.
    main->mnuBZDW->setEnabled(false);
    w->CmbField[4]->setEditText(s("盒"));
    w->CmdAdd[2]->click();
    EXPECT_EQ(w->CmbField[4]->currentText(), s("盒"));
    w->close();
    main->mnuZB->setEnabled(false);
    main->mnuCS->setEnabled(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openCatalogue();
    EXPECT_FALSE(w->CmdAdd[0]->isEnabled());
    EXPECT_FALSE(w->CmdAdd[1]->isEnabled());
    EXPECT_TRUE(w->CmdAdd[2]->isEnabled());
}
