#pragma once

#include "breeding/sortedlist.h"

#include <QDialog>

#include <array>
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
class OffspringIndex;
class RelativesModel;
} // namespace breeding

// "Potomkovia a súrodenci": an individual's offspring, its full siblings and
// its half siblings by father and by mother, each a sortable list. It only
// reads; the editor opens from it for a user who may change data.
class TPotomkovia : public QDialog {
    Q_OBJECT
public:
    using Links = breeding::EditorLinks;

    TPotomkovia(Session& session, pedigree::Source& source, Links links, QWidget* parent);
    ~TPotomkovia() override;

    // Shows the window modally for the individual with this id.
    void zobraz(int id);
    // Makes the lists again from the pedigree, or says why there are none.
    void nacitaj();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* currentList() const;
    void enableBySelection();
    void BitBtn2Click();

    static constexpr std::size_t kLists = 4;
    Session& session_;
    pedigree::Source& source_;
    Links links_;
    int id_ = 0;
    // Built once per pedigree; dropped when the pedigree changes.
    std::shared_ptr<const breeding::OffspringIndex> index_;
    std::optional<int> reselect_;

    std::array<breeding::RelativesModel*, kLists> models_{};
    std::array<QTableView*, kLists> lists_{};
    QLabel* Label1;
    QTabWidget* PageControl1;
    QPushButton *BitBtn2, *Button1;
};

} // namespace kalvenor
