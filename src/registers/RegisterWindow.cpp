/*
 * A dialog for keeping one kind of register, configured entirely by the RegisterKind it is given:
 * a search box filters the list grid, clicking a row loads that record into the field frame for
 * editing, and the buttons add, save, delete or close. Every change to the table goes through
 * RegisterTable and ends in RefreshShow, which refills the grid, empties the fields and returns to
 * add mode with delete disabled. The delete button is enabled only after gridClicked has set
 * EditID, and any later field edit disables it again. In pick mode a double click writes the row's
 * key and name through the kind's pick pointers and accepts the dialog.
 */
#include "RegisterWindow.h"

#include "RegisterTable.h"
#include "dao/Database.h"
#include "platform/Dialogs.h"
#include "reports/ExportGrid.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"
#include "widgets/RefilledField.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace registers {
namespace {

const QString kAddMode = QStringLiteral("（添加模式）");
const QString kEditMode = QStringLiteral("（修改模式）");

QComboBox *textCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert); // used as a text field: the list stays empty
    return c;
}

} // namespace

RegisterWindow::RegisterWindow(RegisterKind kind, QWidget *parent) : QDialog(parent), m_kind(std::move(kind))
{
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.caption);
    buildControls();
    buildLayout();

    auto *entry = new EntryFilter(this);
    // Leaves the search box out of the filter's focus colouring, so the fixed palette set in
    // buildControls stays in place.
    entry->exempt(CmbJS, EntryFilter::FocusColour);

    CmdSet[2]->setEnabled(false);
    FamSet->setTitle(m_kind.frameCaption + kAddMode);
    RefreshShow();
    // RefreshShow has already put the dialog in add mode, so the cursor starts on an empty name
    // for a new record.
    nameField()->setFocus(); // the first field in tab order
}

void RegisterWindow::buildControls()
{
    lblLab = new QLabel(m_kind.searchLabel, this);
    lblLab->setObjectName(QStringLiteral("lblLab"));
    CmbJS = textCombo(this, QStringLiteral("CmbJS"));
    QPalette green = CmbJS->palette(); // the search box is always light green
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        green.setColor(group, QPalette::Base, EntryFilter::focusColour());
    CmbJS->setPalette(green);
    CmdShowAll = namedButton(QStringLiteral("CmdShowAll"), m_kind.showAllCaption, this);
    if (!m_kind.exportTitle.isEmpty())
        CmdDC = namedButton(QStringLiteral("CmdDC"), QStringLiteral("导出(&E)"), this);
    GridShow = new FlexGrid(this);
    GridShow->setObjectName(QStringLiteral("GridShow"));
    FamSet = new QGroupBox(this);
    FamSet->setObjectName(QStringLiteral("FamSet"));

    // Each field gets a label, a required mark and an entry, appended at the same index, so
    // lblLabels, Label1 and CmbField stay parallel to m_kind.fields.
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const RegisterField &f = m_kind.fields.at(i);
        auto *label = new QLabel(f.label, FamSet);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        lblLabels.append(label);
        auto *mark = new QLabel(f.required ? QStringLiteral("*") : QString(), FamSet);
        mark->setObjectName(QStringLiteral("Label1_%1").arg(i));
        mark->setStyleSheet(QStringLiteral("color: red;"));
        Label1.append(mark);
        QComboBox *field = textCombo(FamSet, QStringLiteral("CmbField_%1").arg(i));
        field->setMinimumWidth(160);
        CmbField.append(field);
        // The index is captured by value so that each field's handler reports its own position,
        // which fieldChanged compares with nameIndex.
        connect(field, &QComboBox::editTextChanged, this, [this, i] { fieldChanged(i); });
    }

    const std::array<QString, 4> captions = {QStringLiteral("新增(&N)"), QStringLiteral("保存(&S)"),
                                             QStringLiteral("删除(&D)"), QStringLiteral("关闭(&C)")};
    for (int i = 0; i < 4; ++i)
        CmdSet[i] = namedButton(QStringLiteral("CmdSet_%1").arg(i), captions[i], FamSet);
    CmdHelp = namedButton(QStringLiteral("CmdHelp"), QStringLiteral("？"), this);

    // The grid is refiltered on every keystroke in the search box.
    connect(CmbJS, &QComboBox::editTextChanged, this, [this] { RefreshShow(); });
    connect(CmdShowAll, &QPushButton::clicked, this, [this] {
        // Clearing the text emits editTextChanged and refreshes already; the explicit call also
        // refreshes when the box was empty, where no change signal fires.
        CmbJS->setEditText(QString());
        RefreshShow();
    });
    // The header row is no record: a click on it loads nothing.
    connect(GridShow, &FlexGrid::Click, this, [this](int row) {
        if (row >= 1)
            gridClicked();
    });
    connect(GridShow, &FlexGrid::DblClick, this, [this](int row) {
        if (row >= 1)
            gridDoubleClicked();
    });
    connect(CmdSet[0], &QPushButton::clicked, this, [this] { newRecord(); });
    connect(CmdSet[1], &QPushButton::clicked, this, [this] { SaveRecord(); });
    connect(CmdSet[2], &QPushButton::clicked, this, [this] { DeleteRecord(); });
    connect(CmdSet[3], &QPushButton::clicked, this, [this] { reject(); });
    if (CmdDC)
        connect(CmdDC, &QPushButton::clicked, this, [this] { exportList(); });
    connect(CmdHelp, &QPushButton::clicked, this, [this] {
        FrmPopMenu::helpButton(this, m_kind.helpTopic, m_kind.helpPage);
    });
}

void RegisterWindow::buildLayout()
{
    auto *fields = new QGridLayout;
    // More than two fields are laid out as a card in two columns beside the buttons; otherwise the
    // fields sit in one column above the buttons, to the right of the grid.
    const bool card = m_kind.fields.size() > 2;
    // For example, five fields in layoutOrder give (5 + 1) / 2 = 3 per column, so k = 3 lands at
    // row 0, column 4; two fields give row 0 and row 1 of column 0.
    const int perColumn = card ? (static_cast<int>(m_kind.layoutOrder.size()) + 1) / 2 : 2;
    for (int k = 0; k < m_kind.layoutOrder.size(); ++k) {
        const int i = m_kind.layoutOrder.at(k);
        const int row = k % perColumn;
        const int col = (k / perColumn) * 4; // label, field, mark, a gap before the next column
        fields->addWidget(lblLabels.at(i), row, col);
        fields->addWidget(CmbField.at(i), row, col + 1);
        fields->addWidget(Label1.at(i), row, col + 2);
        fields->setColumnStretch(col + 1, 1);
        fields->setColumnMinimumWidth(col + 3, 16);
    }

    auto *buttons = new QGridLayout;
    buttons->addWidget(CmdSet[0], 0, 0);
    buttons->addWidget(CmdSet[1], 0, 1);
    buttons->addWidget(CmdSet[2], 1, 0);
    buttons->addWidget(CmdSet[3], 1, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(lblLab);
    search->addWidget(CmbJS, 1);
    search->addWidget(CmdShowAll);
    if (CmdDC)
        search->addWidget(CmdDC);

    auto *frame = new QVBoxLayout(FamSet);
    if (card) {
        auto *row = new QHBoxLayout;
        row->addLayout(fields, 1);
        row->addLayout(buttons);
        frame->addLayout(row);

        auto *top = new QHBoxLayout;
        top->addLayout(search, 1);
        top->addWidget(CmdHelp);
        auto *all = new QVBoxLayout(this);
        all->addLayout(top);
        all->addWidget(GridShow, 1);
        all->addWidget(FamSet);
        resize(900, 560);
    } else {
        frame->addLayout(fields);
        frame->addStretch(1);
        frame->addLayout(buttons);
        auto *help = new QHBoxLayout;
        help->addStretch(1);
        help->addWidget(CmdHelp);

        auto *left = new QVBoxLayout;
        left->addLayout(search);
        left->addWidget(GridShow, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(FamSet, 1);
        right->addLayout(help);
        auto *all = new QHBoxLayout(this);
        all->addLayout(left, 1);
        all->addLayout(right);
        resize(560, 400);
    }

    // Name, pinyin code (and the rest of the card), the buttons, then the search.
    QList<QWidget *> order;
    for (int i : m_kind.layoutOrder)
        order.append(CmbField.at(i));
    order << CmdSet[1] << CmdSet[0] << CmdSet[2] << CmdSet[3] << CmdHelp << CmbJS << CmdShowAll;
    if (CmdDC)
        order << CmdDC;
    // Each widget is chained to the one before it, so tabbing follows the list from the first
    // field to the last button.
    for (int k = 1; k < order.size(); ++k)
        setTabOrder(order.at(k - 1), order.at(k));
}

bool RegisterWindow::event(QEvent *e)
{
    // The widths are applied again whenever the window becomes active, as well as after each fill
    // in RefreshShow.
    if (e->type() == QEvent::WindowActivate)
        applyColumnWidths();
    return QDialog::event(e);
}

void RegisterWindow::applyColumnWidths()
{
    GridShow->setColWidths(m_kind.colWidths);
}

void RegisterWindow::setMode(bool add)
{
    AddMode = add;
    FamSet->setTitle(m_kind.frameCaption + (add ? kAddMode : kEditMode));
}

void RegisterWindow::RefreshShow()
{
    const QString key = CmbJS->currentText().trimmed();
    // A box holding only spaces is emptied with its signals blocked, because the change signal
    // would otherwise call RefreshShow again from inside itself.
    if (key.isEmpty()) {
        const QSignalBlocker quiet(CmbJS);
        CmbJS->setEditText(QString());
    }
    try {
        GridShow->Fill(RegisterTable(connection(), m_kind).list(key));
        applyColumnWidths();
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    // Clearing the fields fires fieldChanged for each one, which also disables delete; the
    // explicit disable below covers the case where no text changed.
    for (QComboBox *f : std::as_const(CmbField))
        f->setEditText(QString());
    setMode(true);
    CmdSet[2]->setEnabled(false);
}

void RegisterWindow::fieldChanged(int index)
{
    // Editing the name rewrites the pinyin field from the name each time, so a hand-typed pinyin
    // code survives only until the name changes again.
    if (index == m_kind.nameIndex)
        pinyinField()->setEditText(ModData::GetPY(nameField()->currentText()));
    // Any edit disables delete, so a record can be deleted only while the fields still show what
    // was loaded for it.
    CmdSet[2]->setEnabled(false);
}

void RegisterWindow::fill(const QStringList &textsByField)
{
    // The name first: its change computes a pinyin code, which the stored one then replaces.
    nameField()->setEditText(textsByField.at(m_kind.nameIndex));
    for (int i = 0; i < CmbField.size(); ++i)
        if (i != m_kind.nameIndex)
            CmbField.at(i)->setEditText(textsByField.at(i));
}

void RegisterWindow::gridClicked()
{
    const int row = GridShow->Row();
    // A grid with only its header, a header click or a row with an empty key leaves the current
    // fields and mode as they are.
    if (GridShow->Rows() < 2 || row < 1 || GridShow->TextMatrix(row, 0).isEmpty())
        return;
    AddMode = false;
    EditID = GridShow->TextMatrix(row, 0).toInt();
    QStringList texts;
    // The texts come either from the stored row, read through each field's tablePos, or straight
    // from the grid column given by gridCol.
    if (m_kind.rowFromDatabase) {
        try {
            const dao::Row stored = RegisterTable(connection(), m_kind).read(EditID);
            for (const RegisterField &f : m_kind.fields)
                texts.append(stored.text(f.tablePos));
        } catch (...) {
            ModBase::ShowErr();
            return;
        }
    } else {
        for (const RegisterField &f : m_kind.fields)
            texts.append(GridShow->TextMatrix(row, f.gridCol));
    }
    // Filling the fields fires fieldChanged and disables delete, so delete has to be enabled after
    // the fill, not before it.
    fill(texts);
    CmdSet[2]->setEnabled(true);
    setMode(false);
    nameField()->setFocus();
    // The whole name is selected so that typing replaces it.
    nameField()->lineEdit()->selectAll();
}

void RegisterWindow::gridDoubleClicked()
{
    const int row = GridShow->Row();
    // A blank row (an empty list) holds no key: it picks nothing.
    if (!ModBase::PickMode || GridShow->Rows() < 2 || GridShow->Cols() <= 2 || row < 1
        || GridShow->TextMatrix(row, 0).isEmpty())
        return;
    if (m_kind.pickId)
        *m_kind.pickId = GridShow->TextMatrix(row, 0).toInt();
    if (m_kind.pickName)
        *m_kind.pickName = GridShow->TextMatrix(row, 2);
    accept();
}

void RegisterWindow::newRecord()
{
    RefreshShow();
    setMode(true);
    nameField()->setFocus();
}

QStringList RegisterWindow::valuesByPosition() const
{
    QStringList values(m_kind.fields.size());
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const QString text = CmbField.at(i)->currentText();
        // Values are placed by their 1-based tablePos, not by field order: a field with tablePos 3
        // fills values[2]. Each tablePos is expected to lie in 1..fields.size().
        values[m_kind.fields.at(i).tablePos - 1] = m_kind.trimOnSave ? text.trimmed() : text;
    }
    return values;
}

void RegisterWindow::SaveRecord()
{
    using platform::Answer;
    using platform::Buttons;
    using platform::Icon;
    if (nameField()->currentText().trimmed().isEmpty()) {
        platform::msgBox(m_kind.emptyNameMessage, Buttons::Ok, Icon::Information, QString(), this);
        focusRefilled(nameField());
        return;
    }
    // The measured width is kept in ModBase::NameWidth as well as being checked here.
    ModBase::NameWidth = ModData::TextWidthCJK(nameField()->currentText());
    // Only a Yes answer returns to the name field; any other answer goes on to save the over-long
    // name.
    if (ModBase::NameWidth > NameWidthLimit
        && platform::msgBox(QStringLiteral("字段内容设置过长，报表将无法正常打印。\n\n请缩减字段内容，4个中文字符宽度以内为最佳"),
                            Buttons::YesNo, Icon::Question, QString(), this)
               == Answer::Yes) {
        focusRefilled(nameField());
        return;
    }
    if (pinyinField()->currentText().trimmed().isEmpty()) {
        platform::msgBox(QStringLiteral("拼音码不能为空"), Buttons::Ok, Icon::Information, QString(), this);
        focusRefilled(pinyinField());
        return;
    }
    try {
        const RegisterTable table(connection(), m_kind);
        // AddMode and EditID come from the last RefreshShow or gridClicked, and decide between
        // inserting a row and updating the one that was loaded.
        if (AddMode)
            table.add(valuesByPosition());
        else
            table.update(EditID, valuesByPosition());
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    RefreshShow();
    nameField()->setFocus();
}

void RegisterWindow::DeleteRecord()
{
    using platform::Answer;
    using platform::Buttons;
    using platform::Icon;
    try {
        // RegisterTable returns a non-empty text when the record cannot be deleted; that text is
        // shown as it is, before any confirmation is asked.
        const QString refusal = RegisterTable(connection(), m_kind).inUse(EditID, nameField()->currentText());
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, Buttons::Ok, Icon::Exclamation, QString(), this);
            return;
        }
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    if (platform::msgBox(QStringLiteral("确实要删除一个记录？"), Buttons::YesNo, Icon::Exclamation,
                         QStringLiteral("删除记录"), this)
        != Answer::Yes)
        return;
    try {
        RegisterTable(connection(), m_kind).remove(EditID);
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    RefreshShow();
    nameField()->setFocus();
}

void RegisterWindow::exportList()
{
    // Only the header row is present, so there is nothing to export.
    if (GridShow->Rows() < 2)
        return;
    // The title and a snapshot of the grid are stored in ModBase's print state before the export
    // reads them from there.
    ModBase::PrintTitle = m_kind.exportTitle;
    ModBase::PrintGrid = GridShow->snapshot();
    // From column 1: the key column stays out of the document.
    ModData::ExportGrid(this, ModBase::PrintGrid, ModBase::PrintTitle, 1, true);
}

} // namespace registers
