/*
 * Gives each store test a fresh program folder, a fresh database and reset globals, opened as the
 * shared connection, and logs in the super user unless that was turned off. TearDown deletes
 * windows waiting for deletion, closes the connection and empties the window registry, in that
 * order. The free helpers type into fields and check focus the way a keeper's hands and eyes
 * would.
 */
#include "StoreFixture.h"

#include "dao/Database.h"
#include "schema/DeliveredDatabase.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/WindowRegistry.h"
#include "widgets/DatePicker.h"
#include "widgets/StrayAccessKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

void StoreFixture::SetUp()
{
    StrayAccessKeys::install(); // as the program's application object does at start
    ModBase::ResetState();
    // The picker's lambda reads SysDate on every call, so a test that changes SysDate moves the
    // pickers' today with it.
    ModBase::SysDate = today();
    DatePicker::setToday([] { return ModBase::SysDate; });
    ModBase::IniFile = dir.file(ModBase::IniFileName);
    ModBase::HelpFile = dir.file(QStringLiteral("澜鉴帮助.chm"));
    QDir().mkpath(dir.file(QStringLiteral("Data")));
    ModBase::DBPath = dir.file(QStringLiteral("Data"));
    ModBase::DBFile = dir.file(QStringLiteral("Data/") + ModBase::DBFileName);
    // The delivered database is written before OpenDB, which opens the file at DBFile.
    schema::writeDeliveredDatabase(ModBase::DBFile, ModBase::DBPassword);
    ModData::OpenDB();
    shell::clearWindowRegistry();
    if (logInUser)
        logIn({.password = QStringLiteral("526")});
}

void StoreFixture::TearDown()
{
    // Windows handed to deleteLater are deleted while the connection is still open, before
    // CloseAll.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ModData::CloseAll();
    shell::clearWindowRegistry();
}

dao::Database &StoreFixture::db()
{
    // OpenDB runs on every call, so db() works even after an operation has closed the connection.
    ModData::OpenDB();
    return *ModData::Connection();
}

qint64 StoreFixture::count(const QString &table)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

qint32 StoreFixture::logIn(const StoreBuilder::User &user)
{
    using namespace ModBase;
    // store.user writes the user and returns its key. The globals are then set as the login window
    // sets them.
    UserID = store.user(user);
    UserName = user.name;
    UserPSW = user.password;
    SuperUser = user.super;
    UserQX = user.rights;
    LoginOK = true;
    return UserID;
}

void typeInto(QWidget *field, const QString &text)
{
    // For an editable combo box the keys go to its line editor, since that is where the focus and
    // the text live.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        field = combo->lineEdit();
    field->setFocus();
    // Selecting everything first makes typing replace the text. Empty text presses Delete, which
    // clears the selection.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar ch : text) {
        // Characters below 0x80 are key clicks. Others come as one committed input-method event
        // each, so "北京" takes two commits.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(field, char(ch.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(field, &commit);
        }
    }
}

bool focusIn(const QWidget *field)
{
    const QWidget *focus = QApplication::focusWidget();
    // The ancestor check counts focus on a child, such as a combo box's editor, as focus in the
    // field.
    return focus && (focus == field || field->isAncestorOf(focus));
}
