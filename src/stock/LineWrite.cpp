#include "LineWrite.h"

#include "dao/Database.h"

#include <stdexcept>

namespace stock {

void requireTransaction(dao::Database &db)
{
    // A report's read transaction is no write's: its lock cannot be raised safely.
    if (!db.inTransaction() || db.inReadTransaction())
        throw std::logic_error("a line write needs the caller's open write transaction");
}

} // namespace stock
