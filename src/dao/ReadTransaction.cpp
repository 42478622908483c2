#include "ReadTransaction.h"

#include "Database.h"

namespace dao {

ReadTransaction::ReadTransaction(Database &db) : m_db(db)
{
    if (m_db.inReadTransaction()) {
        ++m_db.m_readDepth;
        m_counted = true;
        return;
    }
    if (m_db.inTransaction())
        return;
    m_db.exec(QStringLiteral("BEGIN"));
    try {
        // The moment starts here rather than at the report's first statement.
        m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        m_db.rollback();
        throw;
    }
    ++m_db.m_readDepth;
    m_counted = m_owns = true;
}

ReadTransaction::~ReadTransaction()
{
    if (m_counted)
        --m_db.m_readDepth;
    // An error the engine rolled back on has ended the transaction already.
    if (!m_owns || !m_db.inTransaction())
        return;
    try {
        m_db.commit();
    } catch (const DaoError &) {
        try {
            m_db.rollback();
        } catch (const DaoError &) {
            // Nothing was written: the shared lock goes when the connection closes.
        }
    }
}

} // namespace dao
