#pragma once

#include "IssueFixture.h"

#include "issues/Registration.h"
#include "queries/Registration.h"
#include "receipts/Registration.h"
#include "registers/Registration.h"
#include "ShownMainWindow.h"
#include "shell/FrmMain.h"

#include <memory>

// The issue fixture's store behind the real main window, with every business window
// registered as the program registers them.
class EveryWindowFixture : public IssueFixture {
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
        main.reset();
        IssueFixture::TearDown();
    }

    // The window the dispatcher's command opens (8 opens the batch issue with outMode 1).
    QWidget *open(int command, const char *window, qint16 outMode = 0)
    {
        ModBase::OutMode = outMode;
        main->DoIt(command);
        return main->loadedWindow(QString::fromLatin1(window));
    }

    std::unique_ptr<FrmMain> main;
};
