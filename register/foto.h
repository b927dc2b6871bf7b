#pragma once

#include "data/query.h"
#include "register/pictureview.h"
#include "ui/editresult.h"

#include <QDialog>

class QPushButton;

namespace kalvenor {

class Session;

// The photo window: shows an individual's stored photo and changes it itself.
class TFoto : public QDialog {
    Q_OBJECT
public:
    TFoto(Session& session, QWidget* parent);

    // Shows the photo of the individual with this id modally. Gone when its
    // row no longer exists at the opening, at "Uložiť" or at "Vymazať"
    // (nothing written then); Saved when the photo was stored or removed.
    EditResult foto(int id);

    // Every way of closing ends here: what "Uložiť" did not store is dropped.
    void done(int result) override;

private:
    // The loading of each opening; false when the row no longer exists.
    bool FormShow();
    void BitBtn1Click(); // "Zmeniť"
    void BitBtn2Click(); // "Uložiť"
    void BitBtn4Click(); // "Vymazať"

    PictureView* Image1;
    QPushButton *BitBtn5, *BitBtn4, *BitBtn1, *BitBtn2, *BitBtn3;

    Session& session_;
    // The individual's row (id_jedinec, foto, foto_mini) in the editable state
    // while the window is open; made with the window, for its whole life.
    Query query_;
    int id_ = 0;
    EditResult result_ = EditResult::Unchanged;
};

} // namespace kalvenor
