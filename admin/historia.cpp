#include "admin/historia.h"

#include "admin/history.h"
#include "data/savefile.h"
#include "session/session.h"
#include "ui/listview.h"
#include "ui/ui.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kalvenor {

Thistoria::Thistoria(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    // The caption is the user's name, set at each opening.
    listview::initWindow(this, u"historia"_s, QString());

    model = new history::Model(this);
    akcie = listview::create(this, u"akcie"_s, model);
    // 120 pixels, or the longest time text where the font is wider.
    akcie->horizontalHeader()->resizeSection(
        0, std::max(120, akcie->fontMetrics().horizontalAdvance(u"31.12.2009 23:59:59"_s) + 16));
    akcie->horizontalHeader()->setStretchLastSection(true);
    // The popup menu of the list, also by the keyboard's menu key.
    Uloithistriudosboru1 = new QAction(u"Uložiť históriu do súboru"_s, akcie);
    Uloithistriudosboru1->setObjectName(u"Uloithistriudosboru1"_s);
    akcie->addAction(Uloithistriudosboru1);
    akcie->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui::on(Uloithistriudosboru1, &QAction::triggered, this, &Thistoria::ulozit);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(akcie);
    setMinimumSize(300, 200);
    resize(640, 420);
}

void Thistoria::zobraz(int userId, const QString& name)
{
    nacitaj(userId, name);
    akcie->setFocus();
    // Escape in the list closes the window (the dialog's reject).
    ui::exec(this);
}

void Thistoria::nacitaj(int userId, const QString& name)
{
    history::Records records = history::load(session_.connection(), userId);
    name_ = name;
    setWindowTitle(name);
    model->setRecords(std::move(records));
    akcie->scrollToTop();
}

void Thistoria::ulozit()
{
    const QString chosen =
        ui::saveFileName(this, history::fileFilter(), history::proposedName(name_), true);
    if (chosen.isEmpty())
        return;
    const QString path = history::withTxt(chosen);
    // The dialog asked about the name it returned, not about the longer one.
    if (path != chosen && QFileInfo::exists(path) &&
        !ui::ask(u"Otázka"_s, history::replaceQuestion(path)))
        return;
    writeFile(path, history::fileBytes(model->records()));
}

} // namespace kalvenor
