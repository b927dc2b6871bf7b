#pragma once

#include <QString>

class QWidget;

namespace kalvenor {

class Connection;

namespace pedigree {
class Source;
}

// "Publikovať WEB stránku…": asks for the folder and publishes the
// individuals marked for the web there, in the look the window "webdesign"
// keeps, under a progress window with "Zrušiť".
class WebPublish {
public:
    WebPublish(Connection& connection, pedigree::Source& pedigree, QWidget* parent);

    // False when the user cancelled or nothing was published.
    bool run();

private:
    Connection& connection_;
    pedigree::Source& pedigree_;
    QWidget* parent_;
    QString lastFolder_; // the folder picked last, proposed next time
};

} // namespace kalvenor
