/*
 * Wires the undo and print buttons of an issue or scrap document window to its lines and print
 * grids. Each slot holds its own copy of the DocumentButtons. The window is the connection
 * context, so the connections end with the window.
 */
#include "DocumentButtons.h"

#include "reports/FrmPrint.h"
#include "shell/FrmMain.h"
#include "shell/ModBase.h"
#include "shell/ReportHandOff.h"
#include "stock/MovementLines.h"
#include "stock/OutLineReversal.h"
#include "stock/ReversalRun.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"

#include <QPushButton>

namespace issues {

namespace {

void undoLines(const DocumentButtons &b)
{
    try {
        // afterUndo runs only when the reversal reports true; any exception shows the common error
        // box instead.
        if (stock::reverseSelectedRows(*b.lines, b.flag, stock::outRowReversal(*b.lines), stock::ReversedRows::Keep,
                                       b.window))
            b.afterUndo();
    } catch (...) {
        ModBase::ShowErr();
    }
}

// False when the document has no line to print. The total is figured from the lines
// shown: one past the money range throws Overflow, and nothing is handed over.
bool handOff(const DocumentButtons &b)
{
    // Row 0 and column 0 are headers, so fewer than two rows or columns means there is no line to
    // print.
    if (b.print->Rows() < 2 || b.print->Cols() < 2)
        return false;
    // The kind is RegBS only for Scrap, so any other flag reports as RegOut.
    handOffReport({firstColumns(b.print->snapshot(), stock::ReportPrintedColumns),
                   QStringLiteral("单号“%1”试剂%2报表").arg(b.number()).arg(stock::kindWord(b.flag)),
                   b.flag == stock::Scrap ? ReportKind::RegBS : ReportKind::RegOut,
                   stock::columnTotal(*b.lines, stock::DocumentAmountColumn)});
    return true;
}

void printLines(const DocumentButtons &b)
{
    try {
        {
            // The wait cursor and the hand-off sit in their own block, so the cursor is restored
            // before the preview opens and waits for the user.
            const WaitCursor wait;
            if (!handOff(b))
                return;
            ModBase::SetStatus(QStringLiteral("正在准备打印输出"), true);
        }
        reports::ShowPreview(b.window);
    } catch (...) {
        // The status is cleared on both paths, so a failed hand-off leaves no stale message.
        ModBase::SetStatus(QString());
        ModBase::ShowErr();
        return;
    }
    ModBase::SetStatus(QString());
}

} // namespace

void connectDocumentButtons(const DocumentButtons &buttons)
{
    const auto chosen = [b = buttons] {
        // A grid with only its header row leaves undo disabled.
        if (b.lines->Rows() >= 2)
            b.undo->setEnabled(true);
    };
    QObject::connect(buttons.lines, &FlexGrid::Click, buttons.window, chosen);
    QObject::connect(buttons.lines, &FlexGrid::KeySel, buttons.window, chosen);
    QObject::connect(buttons.undo, &QPushButton::clicked, buttons.window, [b = buttons] { undoLines(b); });
    QObject::connect(buttons.printButton, &QPushButton::clicked, buttons.window, [b = buttons] { printLines(b); });
}

void switchIssueWindow(const QString &name)
{
    FrmMain *main = FrmMain::instance();
    // Without a main window, nothing is closed or opened.
    if (!main)
        return;
    main->UnloadForms();
    main->openChild(name);
}

} // namespace issues
