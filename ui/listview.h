#pragma once

#include "ui/editresult.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QDialog;
class QPushButton;
class QTableView;
class QWidget;

namespace kalvenor::listview {

// A list window: its name and caption, resizable, with a maximise button.
void initWindow(QDialog* window, const QString& name, const QString& caption);
// A list of whole rows, one selected at a time, with grid lines, no editing,
// no row numbers and rows of one height; named for assistive technology by
// its name. Its model answers records::IdRole and records::CaptionRole.
QTableView* create(QWidget* parent, const QString& name, QAbstractItemModel* model);

// The selected row's hidden id and caption; none without a selection.
struct Selection {
    int id = 0;
    QString caption;
};
std::optional<Selection> selected(const QTableView* list);
std::optional<int> selectedId(const QTableView* list);
QString selectedCaption(const QTableView* list);
// Selects the row of this id and shows it; false when the list has none.
bool select(QTableView* list, int id);

// An editor's visit from a list: the editor opened for the id or none, then
// a record deleted meanwhile is named by goneMessage(its caption), and the
// list reloads whenever anything changed, keeping the edited row selected.
struct Visit {
    std::function<EditResult(std::optional<int> id)> editor;
    std::function<QString(const QString& caption)> goneMessage;
    std::function<void()> reload;
};
void visit(QTableView* list, std::optional<int> id, const Visit& visit);

// A list window's body: the list takes what the window gives, the commands
// keep to its right edge, top to bottom, and `close` stands at the bottom.
void layOut(QDialog* window, QTableView* list, const QList<QPushButton*>& commands,
            QPushButton* close);

} // namespace kalvenor::listview
