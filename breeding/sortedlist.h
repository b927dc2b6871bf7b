#pragma once

#include "ui/editresult.h"

#include <QString>

#include <functional>
#include <optional>

class QEvent;
class QLayout;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace kalvenor::breeding {

class SortedRows;

// A list of the breeding windows: a click on a heading sorts by its column,
// the next click on it the other way, under the wait cursor.
QTableView* sortedList(QWidget* parent, const QString& name, const QString& accessible,
                       SortedRows* model);

// Columns of a list of individuals: the number as wide as usual, the figures
// after the name each as wide as `figureWidth` pixels (0: as its caption),
// the name takes what they leave.
void numberNameFigures(QTableView* list, int figureWidth = 0);

// A window's tabs of lists with its commands beside them: "Upraviť" level
// with the lists' top, "Zavrieť" at the bottom.
QLayout* tabsWithCommands(QTabWidget* tabs, QPushButton* edit, QPushButton* close);

// What a breeding window's lists open: the individual editor, and what
// follows an individual changed through it.
struct EditorLinks {
    std::function<EditResult(std::optional<int> id)> jedinec;
    std::function<void()> changed;
};

// Enter or Return pressed: a list's key for "Upraviť".
bool isEnter(const QEvent* event);

// Opens the editor on the list's selected individual; after a change the
// links are told and the window reloads, the individual selected again
// (`reselect` keeps it while the pedigree is still to be read again).
void editSelected(QTableView* list, const EditorLinks& links, std::optional<int>& reselect,
                  const std::function<void()>& reload, const std::function<bool()>& rowsReady);

} // namespace kalvenor::breeding
