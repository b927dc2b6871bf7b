#pragma once

#include <QString>

namespace kalvenor::hostinfo {

// The computer's name as the system reports it.
QString computerName();
// The last IPv4 address (dotted decimal) the computer's own host name
// resolves to; empty when it resolves to none.
QString networkAddress();
// The name of the account running the program.
QString accountName();

} // namespace kalvenor::hostinfo
