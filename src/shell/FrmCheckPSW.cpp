/*
 * Asks the logged-in user for the password again and records the outcome in ModBase::PSWOK when
 * the dialog finishes, however it is closed. OK accepts and Cancel empties the field before
 * rejecting; done does the comparison against ModBase::UserPSW.
 */
#include "FrmCheckPSW.h"

#include "ModBase.h"
#include "widgets/PasswordBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmCheckPSW::FrmCheckPSW(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCheckPSW"));
    setWindowTitle(QStringLiteral("密码验证"));

    auto *label = new QLabel(QStringLiteral("请输入登陆密码:"), this);
    TxtFileld = new QLineEdit(this);
    TxtFileld->setObjectName(QStringLiteral("TxtFileld"));
    makePasswordBox(TxtFileld);
    CmdCHPW = new QPushButton(QStringLiteral("确定(&O)"), this);
    CmdCHPW->setObjectName(QStringLiteral("CmdCHPW"));
    CmdCHPW->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdCHPW);
    buttons->addWidget(CmdCancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(TxtFileld, 1, 0);
    layout->addLayout(buttons, 2, 0);
    setFixedWidth(300);

    connect(CmdCHPW, &QPushButton::clicked, this, &QDialog::accept);
    // The field is emptied before reject, so done compares empty text. The Rejected result already
    // makes PSWOK false whatever was typed.
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        TxtFileld->clear();
        reject();
    });
}

void FrmCheckPSW::done(int result)
{
    // Only a confirmed prompt counts: Cancel, Esc or the close box never pass, even for an
    // empty stored password.
    ModBase::PSWOK = result == QDialog::Accepted && TxtFileld->text().trimmed() == ModBase::UserPSW;
    // PSWOK is set before the base class closes the dialog, so code that reads it after exec
    // returns sees this prompt's outcome.
    QDialog::done(result);
}
