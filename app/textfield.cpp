#include "app/textfield.h"

#include "data/cp1250.h"

#include <QLineEdit>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace kalvenor::textfield {

namespace {

class Cp1250Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return cp1250::firstForeign(input).isNull() ? Acceptable : Invalid;
    }
};

} // namespace

void refuseForeignCharacters(QLineEdit* edit)
{
    edit->setValidator(new Cp1250Validator(edit));
}

void starsForPassword(QLineEdit* edit)
{
    edit->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
}

} // namespace kalvenor::textfield
