/*
 * Asks which pages of a PageReport to print and how many copies, then prints them on the default
 * printer. The constructor copies the report and the page shown in the preview, then builds two
 * editable page lists, a copies field and its spin box. It ties these together: the current-page
 * choice fills both lists, and the copies field and spin box mirror each other. printPages, run by
 * OK, reads the texts as they stand, clamps them to the report's pages, asks before a large job
 * and sends each page through PrintJob, copy by copy.
 */
#include "FrmPrintOption.h"

#include "PrintJob.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "widgets/EntryFilter.h"
#include "widgets/RefilledField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace reports {
namespace {

// The leading number of a text, rounded to a whole number; 0 when it starts with none.
qint64 leadingWhole(const QString &text)
{
    // The pattern takes optional leading spaces and a sign, then digits with an optional point and
    // decimals, or a point and decimals. The match is rounded half to even: "12.5x" gives 12,
    // "13.5" gives 14, " -3" gives -3 and "abc" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = number.match(text);
    return m.hasMatch() ? static_cast<qint64>(platform::convert::roundHalfEven(m.captured().trimmed().toDouble()))
                        : 0;
}

} // namespace

FrmPrintOption::FrmPrintOption(QWidget *preview, const PageReport &report, int currentPage)
    : QDialog(preview), m_report(report), m_currentPage(currentPage)
{
    setObjectName(QStringLiteral("FrmPrintOption"));
    setWindowTitle(QStringLiteral("打印"));

    Option2 = new QRadioButton(QStringLiteral("范围从："), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option1 = new QRadioButton(QStringLiteral("选择当前页"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    sPag = new QComboBox(this);
    sPag->setObjectName(QStringLiteral("sPag"));
    ePag = new QComboBox(this);
    ePag->setObjectName(QStringLiteral("ePag"));
    for (QComboBox *list : {sPag, ePag}) {
        list->setEditable(true);
        // Typed page numbers are not added to the lists. printPages reads whatever text stands, so
        // an entry outside the list is accepted and clamped there.
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setMinimumContentsLength(4);
        for (int p = 1; p <= report.pageCount; ++p)
            list->addItem(QString::number(p));
    }
    CmbFS = new QLineEdit(QStringLiteral("1"), this);
    CmbFS->setObjectName(QStringLiteral("CmbFS"));
    // Only digits, at most four of them, may be typed; an emptied field is refilled with 1 by the
    // handler below.
    CmbFS->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), CmbFS));
    CmbFS->setMaxLength(4);
    CmbFS->setFixedWidth(60);
    UpDownFS = new QSpinBox(this);
    UpDownFS->setObjectName(QStringLiteral("UpDownFS"));
    // The spin box, 20 pixels wide, shows little more than its arrows and keeps the count between
    // 1 and 9999, the same span four digits allow.
    UpDownFS->setRange(1, 9999);
    UpDownFS->setFixedWidth(20);
    CmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(Option2, 0, 0);
    grid->addWidget(sPag, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    grid->addWidget(ePag, 0, 3);
    grid->addWidget(Option1, 1, 0, 1, 4);
    auto *copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("份数:"), this));
    copies->addWidget(CmbFS);
    copies->addWidget(UpDownFS);
    copies->setSpacing(0);
    copies->addStretch();
    grid->addLayout(copies, 2, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    // The defaults are set before the handlers are connected, so none of them runs here; the range
    // starts out as the whole report.
    sPag->setCurrentIndex(0);
    ePag->setCurrentIndex(ePag->count() - 1);
    Option2->setChecked(true);

    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        // Choosing the current page puts it into both lists; index m_currentPage - 1 is that page,
        // since item i holds page i + 1.
        sPag->setCurrentIndex(m_currentPage - 1);
        ePag->setCurrentIndex(m_currentPage - 1);
    });
    // Picking or typing a start page switches back to a range; editing the end page does not.
    connect(sPag, &QComboBox::activated, this, [this] { Option2->setChecked(true); });
    connect(sPag->lineEdit(), &QLineEdit::textEdited, this, [this] { Option2->setChecked(true); });
    connect(CmbFS, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An emptied field becomes 1 again, and the 1 is selected so that the next digit typed
        // replaces it.
        if (text.trimmed().isEmpty()) {
            CmbFS->setText(QStringLiteral("1"));
            CmbFS->selectAll();
            return;
        }
        // The blocker stops the spin box's change from writing back into the field while the user
        // types in it. A typed 0 therefore stays in the field while the spin box shows 1.
        const QSignalBlocker block(UpDownFS);
        UpDownFS->setValue(std::max(1, text.toInt()));
    });
    connect(UpDownFS, &QSpinBox::valueChanged, this, [this](int value) { CmbFS->setText(QString::number(value)); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { printPages(); });
    // The page lists and the copies turn only while the keeper is in them; Enter presses OK.
    new EntryFilter(this, EntryFilter::WheelOnly);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmPrintOption::printPages()
{
    // Both ends are clamped to 1 through the page count, or 1 through 1 when the report has no
    // pages. For example, "3" and "7" in a 10-page report with 2 copies give first 3, five pages a
    // copy and 10 sheets. When the end is not after the start, only one page a copy is printed,
    // the lower of the two.
    const qint64 pages = m_report.pageCount;
    const qint64 s = std::clamp<qint64>(leadingWhole(sPag->currentText()), 1, std::max<qint64>(pages, 1));
    const qint64 e = std::clamp<qint64>(leadingWhole(ePag->currentText()), 1, std::max<qint64>(pages, 1));
    // The copies text holds only digits, so rounding keeps its whole value; "0" gives no copies.
    const qint64 copies = static_cast<qint64>(platform::convert::roundHalfEven(CmbFS->text().toDouble()));
    const qint64 first = e > s ? s : e;
    const qint64 perCopy = e > s ? e - s + 1 : 1;
    const qint64 sheets = perCopy * copies;
    // More than 30 sheets must be confirmed, with No as the default answer. Refusing returns
    // without printing, leaving the dialog open and handing focus to the copies field through
    // focusRefilled.
    if (sheets > 30
        && platform::msgBox(QStringLiteral("确需打印 %1 张？这将需要较长的打印时间和大量纸张").arg(sheets),
                            platform::Buttons::YesNo, platform::Icon::Question, QStringLiteral("打印份数提示"), this,
                            platform::Answer::No)
               == platform::Answer::No) {
        focusRefilled(CmbFS);
        return;
    }
    // With nothing to print, either an empty report or zero copies, the dialog closes as accepted
    // without touching a printer.
    if (pages < 1 || copies < 1) {
        accept();
        return;
    }
    setCursor(Qt::WaitCursor);
    // The job goes to the default printer, with the report's title as the document name.
    const std::unique_ptr<QPrinter> printer = platform::printers().defaultPrinter();
    printer->setDocName(m_report.title);
    PrintJob job(*printer, this);
    bool ok = true;
    // Copies form the outer loop, so each copy comes out whole in page order: 3 to 7, then 3 to 7
    // again. The first PrintOut that fails stops both loops, yet the job is still ended and the
    // dialog accepted.
    for (qint64 copy = 1; ok && copy <= copies; ++copy) {
        for (qint64 page = first; ok && page < first + perCopy; ++page)
            ok = job.PrintOut(m_report, static_cast<int>(page));
    }
    job.end();
    unsetCursor();
    accept();
}

} // namespace reports
