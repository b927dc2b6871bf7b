#pragma once

#include "breeding/sortedlist.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kalvenor {

class Session;

namespace pedigree {
class Source;
}

namespace breeding {
class Check;
class CoefficientModel;
class ProblemModel;
class SortedRows;
} // namespace breeding

// "Kontrola rodokmeňa": every problem of the register's pedigree, and every
// individual with its inbreeding coefficient, in two sortable lists. It only
// reads; the editor opens from it for a user who may change data.
class TKontrola : public QDialog {
    Q_OBJECT
public:
    // Windows it opens and what it tells; the start-up code supplies them.
    using Links = breeding::EditorLinks;

    TKontrola(Session& session, pedigree::Source& source, Links links, QWidget* parent);
    ~TKontrola() override;

    // Shows the window modally with the pedigree as it is now.
    void zobraz();
    // Makes both lists again from the pedigree, or says why there are none.
    void nacitaj();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* currentList() const;
    void enableBySelection();
    void BitBtn2Click();

    Session& session_;
    pedigree::Source& source_;
    Links links_;
    std::shared_ptr<const breeding::Check> check_;
    // The individual just edited, selected again once its pedigree is back.
    std::optional<int> reselect_;

    breeding::ProblemModel* problems_;
    breeding::CoefficientModel* coefficients_;
    QLabel* Label1;
    QTabWidget* PageControl1;
    QTableView *ListView1, *ListView2;
    QPushButton *BitBtn2, *Button1;
};

} // namespace kalvenor
