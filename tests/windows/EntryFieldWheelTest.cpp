#include "MouseWheel.h"
#include "StoreFixture.h"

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

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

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
QWidget *preview()
{
    GridSnapshot grid;
    grid.header = QStringList(10, QStringLiteral("列"));
    for (int r = 1; r <= 80; ++r)
        grid.rows.append(QStringList(10, QString::number(r)));
    handOffReport({grid, QStringLiteral("入库报表"), ReportKind::RegIn, {}});
    return new reports::FrmPrint(nullptr);
}

// The print options over such a report: both page lists and the copies could turn.
QWidget *printOptions()
{
    static reports::PageReport report; // the dialog keeps it by reference
    report.pageCount = 3;
    return new reports::FrmPrintOption(nullptr, report, 1);
}

const WindowCase kWindows[] = {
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

class EntryFieldWheelTest : public StoreFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void TearDown() override
    {
        window.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<QWidget> window;
};

// What a wheel could change: each spin box's and combo box's text and choice.
QStringList values(const QList<QWidget *> &fields)
{
    QStringList v;
    for (QWidget *f : fields) {
        if (auto *combo = qobject_cast<QComboBox *>(f))
            v << QString::number(combo->currentIndex()) + u' ' + combo->currentText();
        else
            v << static_cast<QAbstractSpinBox *>(f)->text();
    }
    return v;
}

} // namespace

TEST_P(EntryFieldWheelTest, TheWheelOverAFieldTheKeeperIsNotInChangesNothingAndTakesNoFocus)
{
    window.reset(GetParam().open());
    window->resize(1200, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QList<QWidget *> fields;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if ((qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) && w->isVisible() && w->isEnabled())
            fields << w;
    }
    ASSERT_FALSE(fields.isEmpty());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const QStringList before = values(fields);
    int turned = 0;
    for (QWidget *field : fields) {
        if (focusIn(field))
            continue;
        for (const int notches : {1, -1}) {
            turnWheel(field, notches);
            EXPECT_EQ(QApplication::focusWidget(), focus) << field->objectName().toStdString() << " " << notches;
            EXPECT_EQ(values(fields), before) << field->objectName().toStdString() << " " << notches;
        }
        ++turned;
    }
    EXPECT_GT(turned, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EntryFieldWheelTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });
