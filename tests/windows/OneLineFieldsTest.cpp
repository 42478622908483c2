#include "EveryWindow.h"
#include "StoreFixture.h"

#include "receipts/FrmProductIn.h"
#include "registers/FrmSetCategory.h"
#include "registers/FrmSetProduct.h"
#include "registers/FrmSetSupplier.h"
#include "registers/FrmSetUser.h"
#include "shell/FrmNotebook.h"
#include "shell/FrmOptions.h"
#include "shell/ModBase.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the store holds before a case: a maker, a supplier, a unit, a group and a reagent.
struct Seeded {
    qint32 maker = 0, supplier = 0, reagent = 0;
};

// A window with the rest of a valid entry in it, the field a text is pasted into, the button
// that saves, and what the save stored of the field.
struct PasteCase {
    const char *name;
    QWidget *(*open)(const Seeded &);
    const char *field;
    const char *save;
    const char *firstLine; // what is pasted: this, a line break, then a second line
    const char *stored;    // SQL: the value saved last
};

// The receipt window with a whole line typed, as its checks pass it.
QWidget *receipt(const Seeded &s)
{
    auto *w = new FrmProductIn;
    const QStringList values = {u"20260115001"_s, u"北京医药"_s, u"F1"_s,    u"血清样本"_s,
                                u"B1"_s,          u"5"_s,        u"12.34"_s, u"一号冰箱"_s};
    for (int i = 0; i < values.size(); ++i)
        w->CmbField[static_cast<size_t>(i)]->setEditText(values.at(i));
    ModBase::PickGYSID = s.supplier;
    ModBase::CurSJID = s.reagent;
    return w;
}

// The catalogue adding a reagent, every field but the name filled.
QWidget *catalogue(const Seeded &s)
{
    auto *w = new FrmSetProduct;
    const std::pair<int, QString> texts[] = {{3, u"5ml"_s}, {4, u"盒"_s}, {5, u"生化"_s}, {6, u"兰州生物"_s}};
    for (const auto &[f, text] : texts)
        w->CmbField[f]->setEditText(text);
    ModBase::PickCSID = s.maker;
    return w;
}

template <typename W>
QWidget *empty(const Seeded &)
{
    return new W;
}

const PasteCase kCases[] = {
    {"ReceiptBatch", receipt, "CmbField_4", "CmdSave", "L1", "SELECT 批号 FROM shijikucun ORDER BY 库存ID DESC"},
    {"ReceiptInvoice", receipt, "CmbField_2", "CmdSave", "INV",
     "SELECT 发票号 FROM shijibiandongdengji ORDER BY 登记ID DESC"},
    {"CatalogueName", catalogue, "CmbField_0", "CmdSet_1", "新试剂",
     "SELECT 品名 FROM shijijibenxinxi ORDER BY 试剂ID DESC"},
    {"SupplierName", empty<FrmSetSupplier>, "CmbField_1", "CmdSet_1", "华大",
     "SELECT 供应商 FROM gongyingshang ORDER BY 供应商ID DESC"},
    {"GroupName", empty<FrmSetCategory>, "CmbField_1", "CmdSet_1", "急诊", "SELECT 组别 FROM zubie ORDER BY 组别ID DESC"},
};

class OneLineFieldsTest : public StoreFixture, public ::testing::WithParamInterface<PasteCase> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        seeded.maker = store.maker(u"兰州生物"_s);
        seeded.supplier = store.supplier(u"北京医药"_s);
        store.unit(u"盒"_s);
        store.group(u"生化"_s);
        seeded.reagent = store.reagent({.maker = seeded.maker});
    }
    void TearDown() override
    {
        window.reset();
        StoreFixture::TearDown();
    }

    // Every text the store holds that has a line break in it, as "table.column: text".
    QStringList storedBreaks()
    {
        QStringList found;
        const dao::Result tables =
            db().select(u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"_s);
        for (const dao::Row &table : tables.rows) {
            const dao::Result columns = db().select(u"PRAGMA table_info(\"%1\")"_s.arg(table.text(0)));
            for (const dao::Row &column : columns.rows) {
                const QString sql = u"SELECT \"%1\" FROM \"%2\" WHERE instr(\"%1\", char(10)) OR instr(\"%1\", char(13)) "
                                    "OR instr(\"%1\", char(8232)) OR instr(\"%1\", char(8233))"_s.arg(column.text(1),
                                                                                                       table.text(0));
                for (const dao::Row &hit : db().select(sql).rows)
                    found << table.text(0) + u'.' + column.text(1) + u": "_s + hit.text(0);
            }
        }
        return found;
    }

    Seeded seeded;
    std::unique_ptr<QWidget> window;
};

} // namespace

// A text of two lines pasted with Ctrl+V into a one-line field shows its first line alone, and
// that line alone is saved: nothing in the store holds a line break afterwards.
TEST_P(OneLineFieldsTest, APastedLineBreakEndsWhatTheFieldTakes)
{
    const PasteCase &c = GetParam();
    const QString breaks[] = {u"\n"_s, u"\r\n"_s, u"\r"_s};
    for (int i = 0; i < 3; ++i) {
        const QString &br = breaks[i];
        const QString firstLine = QString::fromUtf8(c.firstLine) + QString::number(i + 1);
        SCOPED_TRACE(br.toLatin1().toHex().toStdString());
        window.reset(c.open(seeded));
        window->resize(1200, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

        auto *field = window->findChild<QComboBox *>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QGuiApplication::clipboard()->setText(firstLine + br + u"第二行"_s);
        QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->currentText(), firstLine);

        window->findChild<QPushButton *>(QString::fromLatin1(c.save))->click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(db().scalar(QString::fromUtf8(c.stored)).toString(), firstLine);
        EXPECT_EQ(storedBreaks(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, OneLineFieldsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });

namespace {

// The windows beside the shared list whose line edits the keeper fills: registers, the
// user register, the options and the notebook.
const WindowCase kMoreWindows[] = {
    {"FrmSetCategory", make<FrmSetCategory>()},
    {"FrmSetUser", make<FrmSetUser>()},
    {"FrmOptions", make<FrmOptions>()},
    {"FrmNotebook", make<FrmNotebook>()},
};

class EveryLineEditTest : public StoreFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void TearDown() override
    {
        window.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<QWidget> window;
};

bool insideSpinBox(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    return false;
}

} // namespace

// Every line edit the keeper can write in, on its own, in a combo box or over a grid, takes a
// text inserted as a paste inserts it up to its first line break (or refuses it, a field
// of digits alone). A window of lists alone has none.
TEST_P(EveryLineEditTest, NoLineEditTakesALineBreak)
{
    window.reset(GetParam().open());
    window->resize(1200, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (edit->isReadOnly() || insideSpinBox(edit))
            continue;
        const QString before = edit->text();
        edit->setCursorPosition(int(before.size()));
        edit->insert(u"1\n2"_s);
        const QString name = edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
        EXPECT_TRUE(edit->text() == before + u'1' || edit->text() == before)
            << name.toStdString() << ": " << edit->text().toStdString();
    }
    EXPECT_TRUE(dialogs.done());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryLineEditTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(MoreWindows, EveryLineEditTest, ::testing::ValuesIn(kMoreWindows),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });
