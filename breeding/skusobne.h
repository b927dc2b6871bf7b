#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace kalvenor {

class Session;

namespace pedigree {
class Source;
}

namespace breeding {
class AncestorModel;
class ParentChoices;
} // namespace breeding

// "Skúšobné párenie": a father from the active males and a mother from the
// active females, and at once what their offspring would have: its
// coefficient, the parents' relationship and their common ancestors.
class TSkusobneParenie : public QDialog {
    Q_OBJECT
public:
    // The chart of the planned offspring of two individuals (ids), to the
    // preview or through the output dialog, over this window.
    using Chart = std::function<void(int otec, int matka, bool preview, QWidget* over)>;
    TSkusobneParenie(Session& session, pedigree::Source& source, Chart chart, QWidget* parent);
    ~TSkusobneParenie() override;

    // Shows the window modally with the pedigree as it is now.
    void zobraz();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pickers from the pedigree, keeping what was picked.
    void naplnVyber();
    // Reads the typed text of a picker as one of its individuals.
    void vyberTyped(QComboBox* combo, breeding::ParentChoices* choices);
    void prepocitaj();
    void columnClick(int column);
    void kalvenorClick(bool preview);
    // The chart commands: with the print right, for a picked pair.
    void enableCommands();

    Session& session_;
    pedigree::Source& source_;
    Chart chart_;
    breeding::ParentChoices *fathers_, *mothers_;
    breeding::AncestorModel* ancestors_;
    std::array<bool, 5> descending_{};
    QMetaObject::Connection focus_;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QComboBox *otec, *matka;
    QTableView* ListView1;
    QPushButton *Button1, *Button2, *Button3;
};

} // namespace kalvenor
