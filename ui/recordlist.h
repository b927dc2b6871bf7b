#pragma once

#include "ui/editresult.h"

#include <QDialog>
#include <QList>

#include <optional>

class QAbstractItemModel;
class QPushButton;
class QTableView;

namespace kalvenor {

// A list window of records: the list of two columns (a name that takes what
// the window gives, and a narrow second column), "Nový", "Upraviť",
// "Odstrániť" and any further commands beside it, "close" at the bottom.
// Escape closes it, as "close" does.
class RecordList : public QDialog {
    Q_OBJECT
public:
    // Loads the list and shows the window modally. A load that fails throws
    // and the window does not open.
    void zobraz();

protected:
    RecordList(QWidget* parent, const QString& name, const QString& caption);

    // Ends the set-up: the list's model, the commands after "Odstrániť" and the
    // window's minimum and initial sizes.
    void setUp(QAbstractItemModel* model, const QList<QPushButton*>& more, QSize minimum,
               QSize initial);

    // The window's own (re)load of the whole list.
    virtual void reload() = 0;
    // Enables the commands for the selection and the user's rights.
    virtual void enableBySelection() = 0;
    // The record's editor for the id, or none for a new record.
    virtual EditResult editRecord(std::optional<int> id) = 0;
    // Shown when the record was deleted meanwhile at another workstation.
    virtual QString goneMessage(const QString& caption) const = 0;
    // "Odstrániť".
    virtual void BitBtn3Click() = 0;

    // "Nový" and "Upraviť": the editor's visit, when the command is enabled.
    void BitBtn1Click();
    void BitBtn2Click();

    std::optional<int> selectedId() const;
    QString selectedCaption() const;

    QTableView* ListView1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *Button1;

private:
    void openEditor(std::optional<int> id);
};

} // namespace kalvenor
