#pragma once

#include "ReceiptLineFields.h"
#include "ReceiptsFixture.h"

#include "receipts/FrmCancelIn.h"
#include "receipts/FrmProductIn.h"
#include "receipts/FrmProductPO.h"
#include "shell/ModDataGrid.h"
#include "registers/Registration.h"
#include "ShownMainWindow.h"
#include "shell/FrmMain.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

// The small store of the receipt tests behind the real main window, with the windows
// registered as the program registers them and a user holding every right.
class MainWindowFixture : public ReceiptsFixture {
protected:
    MainWindowFixture() { clerk.super = true; }

    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        shell::registerWindow(QStringLiteral("FrmProductIn"), [](QWidget *p) { return new FrmProductIn(p); });
        shell::registerWindow(QStringLiteral("FrmCancelIn"), [](QWidget *p) { return new FrmCancelIn(p); });
        shell::registerWindow(QStringLiteral("FrmProductPO"), [](QWidget *p) { return new FrmProductPO(p); });
        registers::registerWindows();
        main = std::make_unique<FrmMain>();
        showMainWindow(*main);
    }
    void TearDown() override
    {
        main.reset();
        ReceiptsFixture::TearDown();
    }

    // The business window the dispatcher opened under that name.
    template <typename W>
    W *child(const QString &name) const
    {
        return qobject_cast<W *>(main->loadedWindow(name));
    }
    QString focused() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    std::unique_ptr<FrmMain> main;
};
