#include "data/transaction.h"

#include "data/connection.h"

namespace kalvenor {

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.begin();
}

Transaction::~Transaction()
{
    if (open_)
        connection_.rollback();
}

void Transaction::commit()
{
    open_ = false;
    connection_.commit();
}

} // namespace kalvenor
