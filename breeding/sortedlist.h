#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace kalvenor::breeding {

class SortedRows;

// A list of the breeding windows: a click on a heading sorts by its column,
// the next click on it the other way, under the wait cursor.
QTableView* sortedList(QWidget* parent, const QString& name, const QString& accessible,
                       SortedRows* model);

} // namespace kalvenor::breeding
