#pragma once

#include "issues/FrmCancelOut.h"
#include "issues/FrmCancelScrap.h"
#include "issues/FrmProductOut.h"
#include "issues/FrmProductOutPatch.h"
#include "issues/FrmProductScrap.h"
#include "queries/FrmQAll.h"
#include "queries/FrmQIn.h"
#include "queries/FrmQInventory.h"
#include "queries/FrmQOut.h"
#include "queries/FrmQScrap.h"
#include "receipts/FrmCancelIn.h"
#include "receipts/FrmProductIn.h"
#include "receipts/FrmProductPO.h"
#include "registers/FrmSetGDX.h"
#include "registers/FrmSetProduct.h"
#include "registers/FrmSetSupplier.h"
#include "reports/FrmPrint.h"
#include "reports/FrmPrintOption.h"
#include "reports/PageLayout.h"
#include "shell/ReportHandOff.h"

#include <functional>

struct WindowCase {
    const char *name;
    std::function<QWidget *()> open;
};

template <typename W>
std::function<QWidget *()> make()
{
    return [] { return new W; };
}

// The preview of a report of three pages, which its page list could turn.
inline QWidget *preview()
{
    GridSnapshot grid;
    grid.header = QStringList(10, QStringLiteral("列"));
    for (int r = 1; r <= 80; ++r)
        grid.rows.append(QStringList(10, QString::number(r)));
    handOffReport({grid, QStringLiteral("入库报表"), ReportKind::RegIn, {}});
    return new reports::FrmPrint(nullptr);
}

// The print options over such a report: both page lists and the copies could turn.
inline QWidget *printOptions()
{
    static reports::PageReport report; // the dialog keeps it by reference
    report.pageCount = 3;
    return new reports::FrmPrintOption(nullptr, report, 1);
}

// The windows with entry fields, each made as its command makes it, for the behaviour every
// one of them shares.
inline const WindowCase kWindows[] = {
    {"FrmProductIn", make<FrmProductIn>()},         {"FrmProductOut", make<FrmProductOut>()},
    {"FrmProductOutPatch", make<FrmProductOutPatch>()}, {"FrmProductScrap", make<FrmProductScrap>()},
    {"FrmProductPO", make<FrmProductPO>()},         {"FrmCancelIn", make<FrmCancelIn>()},
    {"FrmCancelOut", make<FrmCancelOut>()},         {"FrmCancelScrap", make<FrmCancelScrap>()},
    {"FrmQAll", make<FrmQAll>()},                   {"FrmQIn", make<FrmQIn>()},
    {"FrmQOut", make<FrmQOut>()},                   {"FrmQScrap", make<FrmQScrap>()},
    {"FrmQInventory", make<FrmQInventory>()},       {"FrmSetProduct", make<FrmSetProduct>()},
    {"FrmSetGDX", make<FrmSetGDX>()},               {"FrmSetSupplier", make<FrmSetSupplier>()},
    {"FrmPrint", preview},                          {"FrmPrintOption", printOptions},
};
