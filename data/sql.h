#pragma once

#include <QString>
#include <QStringList>

#include <concepts>

namespace kalvenor {

// The one quoting rule: the value between two `quote` characters, with every
// `quote` and every backslash inside it doubled, so the stored text is the
// typed text and no value can end its literal early.
QString quote(QStringView value, QChar quote = u'"');

// A text value bound for a statement; made only by dq() or sq().
struct Quoted {
    QString literal;
};
// Written in double quotes (the usual form).
inline Quoted dq(const QString& value)
{
    return {quote(value, u'"')};
}
// Written in single quotes.
inline Quoted sq(const QString& value)
{
    return {quote(value, u'\'')};
}

// A database, table or account name in backquotes (each backquote doubled);
// for set-up statements, never for values.
struct Identifier {
    QString literal;
};
Identifier identifier(const QString& name);

// One SQL text built from fixed fragments and values. A fragment can only be
// a string literal, so a typed value cannot slip in unquoted.
class Sql {
public:
    Sql() = default;
    template <std::size_t N>
    Sql(const char16_t (&fragment)[N]) : text_(QString::fromUtf16(fragment, N - 1))
    {}

    template <std::size_t N> Sql& operator<<(const char16_t (&fragment)[N])
    {
        text_.append(QStringView(fragment, N - 1));
        return *this;
    }
    Sql& operator<<(const Quoted& value)
    {
        text_.append(value.literal);
        return *this;
    }
    Sql& operator<<(const Identifier& name)
    {
        text_.append(name.literal);
        return *this;
    }
    template <std::integral I> Sql& operator<<(I number)
    {
        text_.append(QString::number(number));
        return *this;
    }
    Sql& operator<<(const Sql& other)
    {
        text_.append(other.text_);
        return *this;
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Lines of a statement are joined with CR LF.
QString joinLines(const QStringList& lines);

} // namespace kalvenor
