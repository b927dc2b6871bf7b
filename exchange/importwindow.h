#pragma once

#include "exchange/csvimport.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace kalvenor {

class Session;
class ImportRowsModel;

// "Import jedincov z CSV…": the file's rows as they would be stored and
// every problem by line; "Importovať" stores the accepted rows.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(Session& session, QWidget* parent);
    ~ImportWindow() override;

    // Asks for a file, shows it and stores what the user accepts; true when
    // individuals were stored.
    bool run();
    // The same for a file already chosen.
    bool importFile(const QString& path);

private:
    void build();
    void fill(const QString& path, const csv::Table& table);
    void refresh();
    void questionChanged(int row);
    void choiceChanged(int index);
    void importClick();

    Session& session_;
    csvimport::Plan plan_;
    std::vector<csvimport::BreederAnswer> answers_;
    bool stored_ = false;

    QLabel *Info, *Label1, *Label2, *Label3, *Label4, *Summary;
    QTableView* Rows;
    ImportRowsModel* model_;
    QListWidget* Problems;
    QListWidget* Breeders;
    QComboBox* Choice;
    QCheckBox* Skip;
    QPushButton *Importovat, *Zrusit;
};

} // namespace kalvenor
