/*
 * Shows the report handed over in ModBase as a modal preview, one rendered page at a time, and
 * acts on it: paging, export, saving the page as a picture, retitling and printing. The
 * constructor sizes the pages and columns from the hand-off, takes a PageReport snapshot of it and
 * fills the page list. Every change of the list's index goes through showPage, which renders the
 * page into m_picture and the label. placePicture then positions that label inside PicBox from the
 * scroll bars that resizeEvent fits. The print title lives in ModBase::PrintTitle, so askTitle,
 * the export buttons, showPage and print all see the same text.
 */
#include "FrmPrint.h"

#include "ExportGrid.h"
#include "FrmPrintOption.h"
#include "ReportFiles.h"
#include "SaveGIF.h"
#include "widgets/EntryFilter.h"
#include "widgets/WaitCursor.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "platform/Shell.h"
#include "shell/ModBase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QWheelEvent>

namespace reports {

void ShowPreview(QWidget *owner)
{
    // The preview is parented to the owner's top-level window, or to none, and lives on the stack
    // only for the modal run.
    FrmPrint preview(owner ? owner->window() : nullptr);
    platform::execModal(&preview);
}

FrmPrint::FrmPrint(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(platform::appTitle() + QStringLiteral("——预览报表（Enter打印，Esc关闭）"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    PicToolsBar = new QWidget(this);
    PicToolsBar->setObjectName(QStringLiteral("PicToolsBar"));
    auto *bar = new QHBoxLayout(PicToolsBar);
    bar->setContentsMargins(4, 3, 4, 3);
    struct Button {
        const char16_t *caption;
        const char16_t *tip;
    };
    // The indexes of this table are the indexes into CmdPrint used below: 0 to 3 page through, 4
    // and 5 export, 6 saves the picture, 7 asks for a title and 8 prints.
    static constexpr Button buttons[] = {{u"<<", u"第一页"},
                                         {u"<", u"上一页"},
                                         {u">", u"下一页"},
                                         {u">>", u"最后一页"},
                                         {u"导出为Excel", u"导出为Excel文档"},
                                         {u"导出为网页", u"导出为HTML文档"},
                                         {u"存为图片", u""},
                                         {u"自定义标头", u""},
                                         {u"打印(&P)", u"打印"}};
    for (int i = 0; i < 9; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(buttons[i].caption), PicToolsBar);
        b->setObjectName(QStringLiteral("CmdPrint_%1").arg(i));
        b->setToolTip(QString::fromUtf16(buttons[i].tip));
        b->setAutoDefault(false);
        // Only the four arrow buttons are narrowed to their caption plus 24 pixels; the rest keep
        // their size hint.
        if (i < 4)
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
        CmdPrint[i] = b;
    }
    CombPage = new QComboBox(PicToolsBar);
    CombPage->setObjectName(QStringLiteral("CombPage"));
    CombPage->setToolTip(QStringLiteral("页码"));
    CombPage->setMinimumContentsLength(4);
    cmdClose = new QPushButton(QStringLiteral("返回(&B)"), PicToolsBar);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("返回"));
    cmdClose->setAutoDefault(false);
    CmdHelp = new QPushButton(QStringLiteral("？"), PicToolsBar);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setAutoDefault(false);
    bar->addWidget(CmdPrint[0]);
    bar->addWidget(CmdPrint[1]);
    bar->addWidget(CombPage);
    bar->addWidget(CmdPrint[2]);
    bar->addWidget(CmdPrint[3]);
    bar->addSpacing(12);
    for (int i = 4; i < 9; ++i)
        bar->addWidget(CmdPrint[i]);
    bar->addWidget(cmdClose);
    bar->addWidget(CmdHelp);
    bar->addStretch();
    // Print is the default button and every other button has auto-default off, so Enter prints
    // even while focus sits on another button.
    CmdPrint[8]->setDefault(true);

    // PicBox, the label in it and both scroll bars are placed by hand in resizeEvent, not by a
    // layout.
    PicBox = new QWidget(this);
    PicBox->setObjectName(QStringLiteral("PicBox"));
    PicBox->setAutoFillBackground(true);
    QPalette grey = PicBox->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    PicBox->setPalette(grey);
    PicTmpShow = new QLabel(PicBox);
    PicTmpShow->setObjectName(QStringLiteral("PicTmpShow"));
    PicTmpShow->setToolTip(QStringLiteral("报表预览区"));
    VSol = new QScrollBar(Qt::Vertical, this);
    VSol->setObjectName(QStringLiteral("VSol"));
    HSol = new QScrollBar(Qt::Horizontal, this);
    HSol->setObjectName(QStringLiteral("HSol"));

    // Every change of page index, from the arrows or from the list, reaches the picture only
    // through this connection.
    connect(CombPage, &QComboBox::currentIndexChanged, this, [this] { showPage(); });
    connect(CmdPrint[0], &QPushButton::clicked, this, [this] {
        if (CombPage->count() > 0)
            CombPage->setCurrentIndex(0);
    });
    connect(CmdPrint[1], &QPushButton::clicked, this, [this] {
        if (CombPage->currentIndex() - 1 >= 0)
            CombPage->setCurrentIndex(CombPage->currentIndex() - 1);
    });
    connect(CmdPrint[2], &QPushButton::clicked, this, [this] {
        if (CombPage->currentIndex() + 1 < CombPage->count())
            CombPage->setCurrentIndex(CombPage->currentIndex() + 1);
    });
    // With no pages the count is 0, so this asks for index -1, which currentPage reads as page 0.
    connect(CmdPrint[3], &QPushButton::clicked, this, [this] { CombPage->setCurrentIndex(CombPage->count() - 1); });
    connect(CmdPrint[4], &QPushButton::clicked, this,
            [this] { ModData::ExportGrid(this, ModBase::PrintGrid, ModBase::PrintTitle, 1, true); });
    connect(CmdPrint[5], &QPushButton::clicked, this,
            [this] { ModData::ExportGrid(this, ModBase::PrintGrid, ModBase::PrintTitle, 1, false); });
    connect(CmdPrint[6], &QPushButton::clicked, this, [this] { savePicture(); });
    connect(CmdPrint[7], &QPushButton::clicked, this, [this] { askTitle(); });
    connect(CmdPrint[8], &QPushButton::clicked, this, [this] { print(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this,
            [] { platform::shell().showHelp(ModBase::HelpFile, QStringLiteral("::/5.htm#57")); });
    connect(VSol, &QScrollBar::valueChanged, this, [this] { placePicture(); });
    connect(HSol, &QScrollBar::valueChanged, this, [this] { placePicture(); });

    // The page list turns only while the keeper is in it; Enter and Esc keep their meaning here.
    new EntryFilter(this, EntryFilter::WheelOnly);

    // Order matters here: PageCount and the column widths must be in ModBase before fromHandOff
    // copies them into m_report, which every later render reads. pagesFor rounds up, so 45 rows at
    // 20 a page would give 3 pages.
    ModBase::PageCount = pagesFor(ModBase::PrintGrid.rowCount());
    SetColWide();
    m_report = PageReport::fromHandOff(QDate::currentDate());
    const bool hasPages = ModBase::PageCount > 0;
    // Saving a picture and printing need a page; the export buttons stay enabled even on an empty
    // grid.
    CmdPrint[6]->setEnabled(hasPages);
    CmdPrint[8]->setEnabled(hasPages);
    {
        // Blocking the list keeps each added item from rendering a page. The page is drawn after
        // filling by the direct showPage call, which also draws the empty frame when there are no
        // pages.
        const QSignalBlocker block(CombPage);
        for (int p = 1; p <= ModBase::PageCount; ++p)
            CombPage->addItem(QString::number(p));
    }
    if (hasPages)
        CombPage->setCurrentIndex(0);
    showPage();
    // The window is never narrower than the toolbar's size hint, and it opens at least 920 by 800.
    setMinimumWidth(PicToolsBar->sizeHint().width());
    resize(std::max(920, minimumWidth()), 800);
}

int FrmPrint::currentPage() const
{
    // The items are the numbers 1 to PageCount, so index i means page i + 1. No selection means
    // page 0, which savePicture treats as nothing to save.
    return CombPage->currentIndex() < 0 ? 0 : CombPage->currentText().toInt();
}

void FrmPrint::showPage()
{
    WaitCursor wait;
    // The title is read again on each render, so a title set by askTitle appears.
    m_report.title = ModBase::PrintTitle;
    m_picture = renderPage(m_report, currentPage());
    PicTmpShow->setPixmap(QPixmap::fromImage(m_picture));
    // The label takes the image's full size; scrolling moves the label inside PicBox rather than
    // cropping the image.
    PicTmpShow->resize(m_picture.size());
    placePicture();
}

void FrmPrint::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Nothing is laid out while minimized; the next resize after restoring does the layout.
    if (isMinimized())
        return;
    const int barHeight = PicToolsBar->sizeHint().height();
    const int vWidth = VSol->sizeHint().width();
    const int hHeight = HSol->sizeHint().height();
    PicToolsBar->setGeometry(0, 0, width(), barHeight);
    // PicBox fills what is left below the toolbar after the vertical bar's width and the
    // horizontal bar's height. std::max keeps these sizes from going negative in a tiny window.
    PicBox->setGeometry(0, barHeight, std::max(0, width() - vWidth), std::max(0, height() - barHeight - hHeight));
    VSol->setGeometry(PicBox->width(), barHeight, vWidth, PicBox->height());
    HSol->setGeometry(0, barHeight + PicBox->height(), PicBox->width(), hHeight);
    // Fits one bar to how far the picture overhangs its view. For example, a picture 900 high in a
    // view 600 high gives a range of 0 to 300, a page step of 600 and a single step of 60. A
    // picture that fits disables its bar with a range of 0 to 0, which also sets the bar's value
    // to 0.
    const auto fit = [](QScrollBar *bar, int picture, int view) {
        const int d = picture - view;
        if (d < 1) {
            bar->setRange(0, 0);
            bar->setEnabled(false);
            return;
        }
        bar->setMaximum(d);
        bar->setPageStep(view);
        bar->setSingleStep(std::max(1, view / 10));
        bar->setEnabled(true);
    };
    fit(VSol, PicTmpShow->height(), PicBox->height());
    fit(HSol, PicTmpShow->width(), PicBox->width());
    placePicture();
}

void FrmPrint::placePicture()
{
    // A picture narrower than PicBox is centred and the horizontal bar is ignored: a PicBox 1000
    // wide and a picture 800 wide give left 100. Vertically the picture always starts at the top
    // and moves up by the bar's value.
    const int left =
        PicTmpShow->width() < PicBox->width() ? (PicBox->width() - PicTmpShow->width()) / 2 : -HSol->value();
    PicTmpShow->move(left, -VSol->value());
}

void FrmPrint::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each time the window becomes active, focus goes to the print button so that Enter prints, as
    // the title says. Without pages, focus stays where it is.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && CmdPrint[8]->isEnabled())
        CmdPrint[8]->setFocus();
}

void FrmPrint::wheelEvent(QWheelEvent *event)
{
    // The wheel over any part of the dialog scrolls the page vertically, because the event is
    // handed to VSol.
    QCoreApplication::sendEvent(VSol, event);
}

void FrmPrint::savePicture()
{
    // Page 0 means there are no pages.
    if (currentPage() == 0)
        return;
    QString file;
    bool saved = false;
    {
        WaitCursor wait;
        // The folder and file-name parts may throw. The wait cursor is restored before the error
        // is shown, so it does not hang over the message.
        try {
            file = reportFolder() + u'/' + fileNamePart(ModBase::PrintTitle) + QStringLiteral("第")
                   + CombPage->currentText() + QStringLiteral("页.gif");
        } catch (const std::exception &e) {
            wait.restore();
            ModBase::ShowErr(e);
            return;
        }
        // GIF is tried first. If that fails, the same name with its "gif" ending replaced by "bmp"
        // is written as BMP. QSaveFile replaces the target only on commit, so a failed BMP write
        // leaves no partial file.
        saved = SaveGIF(m_picture, file);
        if (!saved) {
            file = file.chopped(3) + QStringLiteral("bmp");
            QSaveFile bmp(file);
            saved = bmp.open(QIODevice::WriteOnly) && m_picture.save(&bmp, "BMP") && bmp.commit();
        }
    }
    // The wait cursor's scope has ended by this point, so the messages show the normal cursor.
    if (!saved) {
        platform::msgBox(QStringLiteral("当前页不能存为图片：\n\n") + file, platform::Buttons::Ok,
                         platform::Icon::Exclamation, QString(), this);
        return;
    }
    if (platform::msgBox(QStringLiteral("当前页已存为图片：\n\n") + file + QStringLiteral("\n\n打开吗？"),
                         platform::Buttons::YesNo, platform::Icon::Question, QString(), this)
        == platform::Answer::Yes)
        platform::shell().open(this, file);
}

void FrmPrint::askTitle()
{
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(QStringLiteral("自定义标头"));
    box.setLabelText(QStringLiteral("请输入新的打印标题："));
    box.setTextValue(ModBase::PrintTitle);
    // Cancelling, or leaving the text empty, keeps the current title.
    if (platform::execModal(&box) != QDialog::Accepted || box.textValue().isEmpty())
        return;
    // The new title is stored globally, so the export buttons and the next print use it too; the
    // page is then rendered again with it.
    ModBase::PrintTitle = box.textValue();
    showPage();
}

void FrmPrint::print()
{
    // Without an installed printer, the options dialog is never opened.
    if (!platform::printers().installed()) {
        platform::msgBox(QStringLiteral("没有安装打印机！不能打印报表。"), platform::Buttons::Ok,
                         platform::Icon::Exclamation, QStringLiteral("提示"), this);
        return;
    }
    // m_report was copied at construction and askTitle changes only ModBase::PrintTitle, so the
    // title is refreshed here. The options dialog then gets its own copy, together with the shown
    // page for its current-page choice.
    m_report.title = ModBase::PrintTitle;
    FrmPrintOption options(this, m_report, currentPage());
    platform::execModal(&options);
}

} // namespace reports
