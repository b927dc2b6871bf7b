#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace kalvenor {

class Connection;

// "Export zoznamu do CSV…": asks for the file and writes the list's
// individuals under a progress window with "Zrušiť".
class ListExport {
public:
    ListExport(Connection& connection, QWidget* parent);

    // The ids in the order the list shows them. False when the user cancelled
    // (nothing written then).
    bool run(const std::vector<int>& ids);

private:
    Connection& connection_;
    QWidget* parent_;
    QString lastName_; // the name picked last, proposed next time
};

} // namespace kalvenor
