#include "reports/printqueue.h"

#if __has_include(<cups/cups.h>)
#define KALVENOR_CUPS 1
#include <cups/cups.h>

#include <memory>
#endif

using namespace Qt::StringLiterals;

namespace kalvenor::printqueue {

State state(const QString& printer)
{
#ifdef KALVENOR_CUPS
    const QByteArray name = printer.toUtf8();
    struct Free {
        void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
    };
    const std::unique_ptr<cups_dest_t, Free> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
    if (!dest)
        return State::Missing;
    auto option = [&](const char* key) {
        const char* v = cupsGetOption(key, dest->num_options, dest->options);
        return QByteArray(v ? v : "");
    };
    if (option("printer-is-accepting-jobs") == "false")
        return State::Rejecting;
    if (option("printer-state") == "5") // IPP_PSTATE_STOPPED
        return State::Stopped;
    return State::Ready;
#else
    (void)printer;
    return State::Ready;
#endif
}

QString rejectingMessage(const QString& printer)
{
    return u"Tlačiareň "_s + printer +
           u" neprijíma úlohy, zostava sa netlačila. Skúste inú tlačiareň alebo požiadajte "
           u"správcu, aby ju povolil."_s;
}

QString stoppedMessage(const QString& printer)
{
    return u"Tlačiareň "_s + printer + u" je zastavená; úloha čaká v jej fronte."_s;
}

} // namespace kalvenor::printqueue
