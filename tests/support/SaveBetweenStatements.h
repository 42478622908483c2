#pragma once

#include "dao/Database.h"
#include "receipts/ReceiptLine.h"
#include "shell/ModBase.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Another workstation saving a receipt line on a connection of its own, at the moment a
// statement of a report over the movement register has finished and before the report's
// next statement starts. The save runs on a thread of its own; the report goes on once the
// save is stored or is seen waiting for the file, and the save then waits as long as the
// report holds the file.
class SaveBetweenStatements {
public:
    SaveBetweenStatements(dao::Database &reporting, const receipts::ReceiptLine &line)
        : m_reporting(reporting), m_line(line), m_other(dao::Database::open(reporting.path(), ModBase::DBPassword))
    {
        sqlite3_busy_handler(m_other->handle(), &SaveBetweenStatements::waiting, this);
        sqlite3_trace_v2(m_reporting.handle(), SQLITE_TRACE_PROFILE, &SaveBetweenStatements::finished, this);
    }
    ~SaveBetweenStatements()
    {
        sqlite3_trace_v2(m_reporting.handle(), 0, nullptr, nullptr);
        if (m_thread.joinable())
            m_thread.join();
    }

    // Once the save has ended: whether it was stored, and whether it had to wait.
    bool stored()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_stored;
    }
    bool waited() const { return m_waited; }

private:
    static int finished(unsigned, void *self, void *statement, void *)
    {
        auto *s = static_cast<SaveBetweenStatements *>(self);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (!s->m_thread.joinable() && sql && QByteArray(sql).contains("shijibiandongdengji"))
            s->saveAndWaitForIt();
        return 0;
    }

    void saveAndWaitForIt()
    {
        m_thread = std::thread([this] {
            try {
                receipts::saveReceiptLine(*m_other, m_line);
                m_stored = true;
            } catch (const dao::DaoError &) {
            }
            settle();
        });
        std::unique_lock lock(m_mutex);
        m_settledSignal.wait(lock, [this] { return m_settled; });
    }

    // The other connection's busy handler: it says that the save waits, and waits on, up
    // to about a minute.
    static int waiting(void *self, int tries)
    {
        auto *s = static_cast<SaveBetweenStatements *>(self);
        s->m_waited = true;
        s->settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tries < 60000;
    }

    void settle()
    {
        const std::lock_guard lock(m_mutex);
        m_settled = true;
        m_settledSignal.notify_all();
    }

    dao::Database &m_reporting;
    receipts::ReceiptLine m_line;
    std::unique_ptr<dao::Database> m_other;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_settledSignal;
    bool m_settled = false;
    std::atomic<bool> m_stored{false}, m_waited{false};
};
