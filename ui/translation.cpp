/*
 * A translator that answers only the QPlatformTheme context, which holds the standard button
 * captions. It maps their English source texts to Slovak by exact match. Any other context or text
 * gets an empty string, so Qt asks the next translator.
 */
#include "ui/translation.h"

#include <cstring>

namespace kalvenor::ui {

QString StandardButtonTexts::translate(const char* context, const char* sourceText,
                                       const char* /*disambiguation*/, int /*n*/) const
{
    // Null arguments are treated as an unknown text, not dereferenced.
    if (!context || !sourceText || std::strcmp(context, "QPlatformTheme") != 0)
        return {};
    struct Text {
        const char* english;
        const char16_t* slovak;
    };
    static constexpr Text texts[] = {
        {"OK", u"OK"},
        {"Save", u"Uložiť"},
        {"Save All", u"Uložiť všetko"},
        {"Open", u"Otvoriť"},
        {"&Yes", u"&Áno"},
        {"Yes to &All", u"Áno &všetkým"},
        {"&No", u"&Nie"},
        {"N&o to All", u"Nie v&šetkým"},
        {"Abort", u"Prerušiť"},
        {"Retry", u"Skúsiť znova"},
        {"Ignore", u"Ignorovať"},
        {"Close", u"Zavrieť"},
        {"Cancel", u"Zrušiť"},
        {"Discard", u"Zahodiť"},
        {"Help", u"Pomocník"},
        {"Apply", u"Použiť"},
        {"Reset", u"Obnoviť"},
        {"Restore Defaults", u"Obnoviť predvolené"},
    };
    for (const Text& t : texts) {
        // The match is exact, mnemonic ampersand included: "&Yes" matches, but "Yes" does not.
        if (std::strcmp(t.english, sourceText) == 0)
            return QString::fromUtf16(t.slovak);
    }
    return {};
}

} // namespace kalvenor::ui
