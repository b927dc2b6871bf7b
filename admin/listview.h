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

namespace kalvenor {

class TextRowsModel;

namespace listview {

// A list window: its name and caption, resizable, with a maximise button.
void initWindow(QDialog* window, const QString& name, const QString& caption);
// A report-style list of an administration window: whole rows, one at a
// time, grid lines, no editing and no row numbers; named for assistive
// technology by its name.
QTableView* create(QWidget* parent, const QString& name, QAbstractItemModel* model);
// The selected row's hidden id and caption; none without a selection.
struct Selection {
    int id = 0;
    QString caption;
};
std::optional<Selection> selected(const QTableView* list, const TextRowsModel* model);
std::optional<int> selectedId(const QTableView* list, const TextRowsModel* model);
QString selectedCaption(const QTableView* list, const TextRowsModel* model);
// After an editor's visit: a record deleted meanwhile at another workstation
// is named by `goneMessage`, and the list reloads whenever anything changed.
void afterEdit(EditResult result, const QString& goneMessage, const std::function<void()>& reload);
// A list window's body: the list takes what the window gives, the commands
// keep to its right edge, top to bottom, and `close` stands at the bottom.
void layOut(QDialog* window, QTableView* list, const QList<QPushButton*>& commands,
            QPushButton* close);

} // namespace listview
} // namespace kalvenor
