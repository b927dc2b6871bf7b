#pragma once

#include <QTranslator>

namespace kalvenor::ui {

// Slovak captions of the standard dialog buttons (OK, Zrušiť, Áno, ...), which
// Qt's own Slovak translation leaves in English.
class StandardButtonTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace kalvenor::ui
