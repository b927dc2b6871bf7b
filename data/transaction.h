#pragma once

namespace kalvenor {

class Connection;

// Statements that stand or fall together: rolled back unless committed. A
// connection lost inside it fails the whole action; nothing reconnects midway.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace kalvenor
