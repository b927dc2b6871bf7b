#pragma once

#include "ui/editresult.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;
class QTableView;

namespace kalvenor {

class Session;
class TextRowsModel;

// The breeders list: every breeder with the number of its individuals.
class Tchovatelia : public QDialog {
    Q_OBJECT
public:
    // Windows the list opens; the start-up code supplies them.
    struct Links {
        // The breeder editor: the id to change, or none for a new breeder.
        std::function<EditResult(std::optional<int> id)> chovatel;
    };

    Tchovatelia(Session& session, Links links, QWidget* parent);

    // Loads the list and shows the window modally. A load that fails throws
    // and the window does not open.
    void zobraz();
    // (Re)loads the whole list; a load that fails keeps the rows shown.
    void nacitaj();

private:
    void enableBySelection();
    void openEditor(std::optional<int> id);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    std::optional<int> selectedId() const;
    QString selectedCaption() const;

    Session& session_;
    Links links_;
    TextRowsModel* model;
    QTableView* ListView1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *Button1;
};

} // namespace kalvenor
