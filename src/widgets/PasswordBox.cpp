/*
 * Hides what is typed into the line edit, with the echo character fixed by a style sheet rather
 * than by the desktop style.
 */
#include "PasswordBox.h"

#include <QLineEdit>

void makePasswordBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
