#pragma once

#include "repair/Repair.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The window a repair of the database shows from the keeper's 是 to its result: the
// pages of the damaged file read so far and the rows kept, then the step that follows the
// reading. It also shows the wait for a repair that another workstation runs. The keeper
// cannot close it; the repair must finish.
class FrmRepair : public QDialog {
    Q_OBJECT
public:
    explicit FrmRepair(QWidget *owner = nullptr);

    void showProgress(const dao::RepairProgress &progress);

    // Repairs the store at path with this window shown meanwhile. The work runs on a
    // thread of its own, so the window stays drawn and a later start of the program is
    // answered; nothing else touches the database meanwhile (the shared connection is
    // closed, the file held alone). Returns the repair's result or throws its failure.
    static dao::RepairResult run(const QString &path, const QString &key);
    // While another program holds the store at path alone (its repair runs), shows this
    // window saying so until it lets the file go; false at once, showing nothing, when no
    // other program holds it alone.
    static bool waitForOther(const QString &path);
    // True while a repair runs in this program, or it waits for one elsewhere.
    static bool running();

    QLabel *LabStage = nullptr;
    QProgressBar *BarPages = nullptr;
    QLabel *LabRows = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
};
