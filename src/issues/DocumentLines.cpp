#include "DocumentLines.h"

#include "dao/Database.h"
#include "platform/Convert.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "stock/MovementLines.h"
#include "widgets/FlexGrid.h"

#include <QLabel>

namespace issues {

namespace convert = platform::convert;

void showDocumentLines(const DocumentView &view, stock::MovementFlag flag, qint64 number)
{
    try {
        ModData::OpenDB();
        dao::Database *db = ModBase::DB();
        if (!db)
            return;
        const QString tail = QStringLiteral(" AND shijibiandongdengji.单号=? ORDER BY shijibiandongdengji.登记ID DESC");
        const QVariantList params{number};
        view.lines->setRedraw(false);
        view.lines->Fill(stock::movementLines(*db, stock::documentLines(flag), tail, params));
        for (int c = 0; c < view.widths.size() && c < view.lines->Cols(); ++c)
            view.lines->setColWidth(c, view.widths.at(c));
        view.lines->setRedraw(true);
        // Both grids and the count show the document before its total is figured, so that
        // a total past the money range leaves no other document to print or count.
        view.print->Fill(stock::movementLines(*db, stock::reportLines(flag), tail, params));
        const int n = view.lines->Rows() - 1;
        view.count->setText(QStringLiteral("共 %1 条记录，金额：溢出").arg(n));
        const convert::Currency total = stock::columnTotal(*view.lines, stock::DocumentAmountColumn);
        view.count->setText(QStringLiteral("共 %1 条记录，金额：%2").arg(n).arg(convert::standard(total.toDouble())));
    } catch (...) {
        view.lines->setRedraw(true);
        ModBase::SetStatus(QString());
        ModBase::ShowErr();
    }
}

} // namespace issues
