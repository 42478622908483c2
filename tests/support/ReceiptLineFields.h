#pragma once

#include "receipts/FrmProductIn.h"
#include "shell/ModBase.h"
#include "shell/ModDataGrid.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>

// Every field of a valid receipt line but the dates, set without searching, the supplier and
// the reagent taken by their keys; the keeper is on 入库(S), so no field's leave action runs.
inline void fillReceiptLine(FrmProductIn *w, qint32 supplier = 1, qint32 reagent = 1)
{
    w->CmdSave->setFocus();
    ModData::ResetGrid(w->GridTip);
    const QStringList values = {QStringLiteral("20260115001"), QStringLiteral("北京医药"), QStringLiteral("F1"),
                                QStringLiteral("血清样本"),    QStringLiteral("B1"),       QStringLiteral("5"),
                                QStringLiteral("12.34"),       QStringLiteral("一号冰箱")};
    for (int i = 0; i < 8; ++i)
        w->CmbField[static_cast<size_t>(i)]->setEditText(values.at(i));
    ModBase::PickGYSID = supplier;
    ModBase::CurSJID = reagent;
}
