#pragma once

#include <QDialog>

class QAction;
class QTableView;

namespace kalvenor {

class Session;

namespace history {
class Model;
}

// One user's history: his audit records, which can be saved to a text file.
class Thistoria : public QDialog {
    Q_OBJECT
public:
    Thistoria(Session& session, QWidget* parent);

    // Loads the user's records and shows them modally under his display
    // name. A load that fails throws and the window does not open.
    void zobraz(int userId, const QString& name);
    // The records of the user, shown without opening the window.
    void nacitaj(int userId, const QString& name);

private:
    // "Uložiť históriu do súboru".
    void ulozit();

    Session& session_;
    QString name_; // the user's display name
    history::Model* model;
    QTableView* akcie;
    QAction* Uloithistriudosboru1;
};

} // namespace kalvenor
