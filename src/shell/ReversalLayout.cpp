/*
 * Builds the widgets the reversal windows share and the pieces of their search. Each frame builder
 * returns its parts in a small struct, and arrange stacks the frames over the grid GridQ. The
 * grid's click and key choices enable the reversal button; showLines and reversalDone disable it
 * again, so it stays off until a line is chosen. addEqual and addNameContains append conditions
 * with positional parameters to a query tail.
 */
#include "ReversalLayout.h"

#include "BusyStatus.h"
#include "DocumentLayout.h"
#include "ModBase.h"
#include "dao/Collation.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/DropDownCombo.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace reversallayout {

namespace {

// Every drop-down made here gets the given object name and is never narrower than 160 pixels.
DropDownCombo *combo(const char *name, QWidget *parent)
{
    auto *c = new DropDownCombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(160);
    return c;
}

} // namespace

QString lineOrder()
{
    return QStringLiteral(
        " ORDER BY shijijibenxinxi.组别 COLLATE ZH, shijijibenxinxi.品名 COLLATE ZH, shijibiandongdengji.登记日期");
}

ComboFrame lookUpFrame(const QString &title, const QString &label, const char *name, QWidget *window)
{
    auto *frame = new QGroupBox(title, window);
    DropDownCombo *c = combo(name, frame);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(label, frame));
    row->addWidget(c, 1);
    return {frame, c};
}

ComboFrame numberFrame(const QString &title, const QString &label, QWidget *window)
{
    // The validator allows only blanks around at most fifteen digits: " 42 " and an empty text are
    // accepted, "4-2" and a sixteenth digit are not.
    const ComboFrame number = lookUpFrame(title, label, "CmbDH", window);
    // Document numbers are whole numbers: nothing else can be typed.
    number.combo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,15}\\s*")), number.combo));
    return number;
}

void searchAsTyped(DropDownCombo *combo, QWidget *window, const std::function<void()> &search)
{
    // textEdited fires only on typing, not on text set from code, so filling the combo does not
    // search; activated covers a pick from its list.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, window, search);
    QObject::connect(combo, &QComboBox::activated, window, search);
}

Search searchFrame(const QString &title, std::initializer_list<Filter> filters, QWidget *window)
{
    auto *frame = new QGroupBox(title, window);
    auto *range = new DateRangeSelector(ModBase::SysDate, ModBase::QueryDate, frame);
    range->setObjectName(QStringLiteral("DateRange"));
    QList<DropDownCombo *> combos;
    for (const Filter &f : filters)
        combos << combo(f.name, frame);
    QPushButton *button = namedButton("CmdQ", QStringLiteral("检索(&A)"), frame);
    auto *grid = new QGridLayout;
    int row = 0;
    // Both loops walk the same list, so row n holds the label and combo of the n-th filter, and
    // the button lands on the row under the last filter (row 0 when there are none).
    for (const Filter &f : filters) {
        grid->addWidget(new QLabel(f.label, frame), row, 0);
        grid->addWidget(combos.at(row), row, 1);
        ++row;
    }
    grid->addWidget(button, row, 1, Qt::AlignRight);
    auto *searchRow = new QHBoxLayout(frame);
    searchRow->addWidget(range);
    searchRow->addSpacing(12);
    searchRow->addLayout(grid);
    return {frame, range, combos, button};
}

Upkeep upkeepFrame(const QString &title, const QString &reverseCaption, const QString &hints, QWidget *window)
{
    auto *frame = new QGroupBox(title, window);
    QPushButton *reverse = namedButton("CmdChData", reverseCaption, frame);
    QPushButton *help = documentlayout::helpButton(frame);
    auto *hint = new QLabel(hints, frame);
    hint->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(reverse);
    buttons->addWidget(help);
    buttons->addStretch();
    auto *column = new QVBoxLayout(frame);
    column->addLayout(buttons);
    column->addWidget(hint);
    column->addStretch();
    return {frame, reverse, help};
}

FlexGrid *arrange(QWidget *window, std::initializer_list<QGroupBox *> lookUps, const Search &search,
                  const Upkeep &upkeep)
{
    auto *left = new QVBoxLayout;
    for (QGroupBox *frame : lookUps)
        left->addWidget(frame);
    left->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(search.frame);
    // The stretch of 1 gives the upkeep frame all the spare width of the top row.
    top->addWidget(upkeep.frame, 1);

    auto *grid = new FlexGrid(window);
    grid->setObjectName(QStringLiteral("GridQ"));

    auto *layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addWidget(grid, 1);

    QPushButton *reverse = upkeep.reverse;
    // With fewer than two rows in the grid, a click or key choice leaves the button as it was.
    const auto chosen = [grid, reverse] {
        if (grid->Rows() >= 2)
            reverse->setEnabled(true);
    };
    QObject::connect(grid, &FlexGrid::Click, window, chosen);
    QObject::connect(grid, &FlexGrid::KeySel, window, chosen);
    return grid;
}

void addEqual(QString &tail, QVariantList &params, const QString &column, const QComboBox *filter)
{
    if (filter->currentText().isEmpty())
        return;
    // Each call adds one placeholder and its parameter together, so the parameters stay in the
    // order of the placeholders in the tail.
    tail += QStringLiteral("AND ") + column + QStringLiteral(" = ? ");
    params << filter->currentText().trimmed();
}

void addNameContains(QString &tail, QVariantList &params, const QComboBox *filter)
{
    if (filter->currentText().isEmpty())
        return;
    // The backslash is the escape character for the pattern that likeContains builds.
    tail += QStringLiteral("AND shijijibenxinxi.品名 LIKE ? ESCAPE '\\' ");
    params << dao::likeContains(filter->currentText());
}

void showLines(FlexGrid *grid, QPushButton *reverse, const std::function<dao::Result()> &read,
               const QList<int> &widths)
{
    try {
        const BusyStatus wait(QStringLiteral("正在检索数据"));
        const dao::Result lines = read();
        // Redraw is off while the grid fills, and the catch turns it back on, so a failed read
        // never leaves the grid frozen.
        grid->setRedraw(false);
        grid->Fill(lines);
        grid->setColWidths(widths);
        grid->setRedraw(true);
        reverse->setEnabled(false);
    } catch (...) {
        // BusyStatus is destroyed as the try block is left, so its status is gone before the error
        // box shows.
        grid->setRedraw(true);
        ModBase::ShowErr();
    }
}

void reversalDone(QPushButton *reverse, QWidget *searchedFrom)
{
    // Before the button is disabled, or Qt passes its focus on to the help button beside it.
    if (searchedFrom)
        searchedFrom->setFocus(Qt::TabFocusReason);
    reverse->setEnabled(false);
}

} // namespace reversallayout
