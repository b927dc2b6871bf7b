#include "exchange/listexport.h"

#include "exchange/csvexport.h"
#include "ui/outputfile.h"
#include "ui/progress.h"
#include "ui/ui.h"

using namespace Qt::StringLiterals;

namespace kalvenor {

ListExport::ListExport(Connection& connection, QWidget* parent)
    : connection_(connection), parent_(parent)
{}

bool ListExport::run(const std::vector<int>& ids)
{
    const QString path = chooseOutputFile(parent_, u"CSV súbor (*.csv)"_s, u".csv"_s, lastName_);
    if (path.isEmpty())
        return false;
    ui::Progress progress(parent_, u"Export zoznamu do CSV"_s, u"Zapisujú sa jedinci…"_s);
    const qsizetype total = qsizetype(ids.size());
    if (!csvexport::write(connection_, ids, path,
                          [&](qsizetype done) { return progress.step(done, total); })) {
        ui::message(u"Export bol zrušený, súbor sa nezapísal."_s);
        return false;
    }
    return true;
}

} // namespace kalvenor
