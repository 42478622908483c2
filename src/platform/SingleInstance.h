#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running instance per program folder: a local socket named after the folder. A second
// start asks the first to bring its main window to the front and then stops; other
// programs of the folder may only look whether it runs.
namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance of this folder runs; it has been asked to come forward.
    // answer, when given, gets what that instance says back in place of coming forward
    // (empty when it came forward, or said nothing within a second).
    bool raiseRunning(QString *answer = nullptr);
    // Starts answering later starts; onRaise is called when one asks, and what it returns
    // goes back to that start (empty: it came forward).
    bool listen(std::function<QString()> onRaise);

    static QString socketName(const QString &programFolder);
    // True when an instance of that folder runs; it is not disturbed.
    static bool isRunning(const QString &programFolder);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
    std::function<QString()> m_onRaise;
};

} // namespace platform
