/*
 * Keeps one running instance per program folder through a local socket whose name comes from a
 * hash of the folder path. The first instance calls listen, which claims the name and answers each
 * "raise" line from a client with what its callback returns. A later start calls raiseRunning to
 * connect, send "raise" and perhaps read that reply. isRunning only checks that a connection is
 * accepted.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent), m_name(socketName(programFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName(const QString &programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(),
                                                     QCryptographicHash::Sha1);
    // Only the first 16 of the 40 hex digits are kept. Cleaning the path first gives "/a/b/" and
    // "/a/b" the same name.
    return QStringLiteral("vialdesk-") + QString::fromLatin1(hash.toHex().left(16));
}

bool SingleInstance::raiseRunning(QString *answer)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write("raise\n");
    socket.waitForBytesWritten(500);
    // An instance busy with long work on its own thread answers nothing: it still runs.
    if (answer) {
        answer->clear();
        QDeadlineTimer deadline(1000);
        // Waits until a whole line is in, the 1 s deadline passes or the link drops; each wait is
        // capped by the time left.
        while (!socket.canReadLine() && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        if (socket.canReadLine())
            *answer = QString::fromUtf8(socket.readLine().trimmed());
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::isRunning(const QString &programFolder)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(programFolder));
    if (!socket.waitForConnected(500))
        return false;
    // Nothing is written, so the listener sees no "raise" line and calls nothing.
    socket.abort();
    return true;
}

bool SingleInstance::listen(std::function<QString()> onRaise)
{
    m_onRaise = std::move(onRaise);
    m_server = new QLocalServer(this);
    // A socket left behind by a crashed instance would refuse the name.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // Only a later start says "raise"; a mere look (isRunning) connects and leaves.
            const auto answer = [this, s] {
                while (s->canReadLine()) {
                    if (s->readLine().trimmed() != "raise")
                        continue;
                    const QString reply = m_onRaise ? m_onRaise() : QString();
                    s->write(reply.toUtf8() + '\n');
                }
            };
            connect(s, &QLocalSocket::readyRead, s, answer);
            // Runs once now for lines already buffered, since readyRead reports only data that
            // comes later.
            answer();
        }
    });
    return true;
}

} // namespace platform
