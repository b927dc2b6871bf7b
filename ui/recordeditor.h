#pragma once

#include "ui/editresult.h"

#include <QDialog>

#include <functional>
#include <optional>

namespace kalvenor {

// An editor of one record of a list, opened for a new record or an existing
// one. It carries what every editor's visit shares: the opening, the record
// deleted meanwhile, and a save that finds the record changed meanwhile at
// another workstation.
class RecordEditor : public QDialog {
    Q_OBJECT
public:
    // Loads the form and shows it modally: the record with this id, or a new
    // one. A load that fails throws and the window does not open.
    EditResult edit(std::optional<int> id);

    // Every way of closing ends here.
    void done(int result) override;

    // Shown when a save finds the record changed at another workstation, and
    // the answers offered.
    static QString changedMessage();
    static QStringList changedAnswers();

protected:
    // `isNew` and `saved` are the editor's own flags: the mode of this opening,
    // and whether it stored anything (so the list reloads).
    RecordEditor(QWidget* parent, bool& isNew, bool& saved);

    // The loading of each opening: an empty form or the record's stored
    // values; false when the record no longer exists.
    virtual bool FormShow() = 0;

    // Change mode: the record's id.
    std::optional<int> recordId() const { return id_; }

    // The field that has the focus at each opening.
    void setFirstField(QWidget* field) { firstField_ = field; }
    void showEvent(QShowEvent* event) override;

    // The record is gone: the editor closes and its list says so.
    void closeGone();

    // Runs a save through the outcomes every editor shares. `store` saves the
    // form, insisting on the values it was loaded from unless told to
    // overwrite. When the record was changed meanwhile the user chooses: the
    // stored values (the typed ones are dropped), his own anyway, or back to
    // the form as typed. A record deleted meanwhile closes the editor. Any
    // other outcome is returned for the editor to handle.
    template <class Saved> std::optional<Saved> save(const std::function<Saved(bool)>& store)
    {
        Saved s = store(false);
        while (s == Saved::Changed) {
            switch (askAboutChange()) {
            case Change::Reload:
                reloadStored();
                return std::nullopt;
            case Change::Overwrite:
                s = store(true);
                break;
            case Change::Back:
                return std::nullopt;
            }
        }
        if (s == Saved::Gone) {
            closeGone();
            return std::nullopt;
        }
        return s;
    }

private:
    enum class Change { Reload, Overwrite, Back };
    Change askAboutChange();
    void reloadStored();

    bool& isNew_;
    bool& saved_;
    std::optional<int> id_;
    bool gone_ = false;
    QWidget* firstField_ = nullptr;
};

} // namespace kalvenor
