#include "reports/engine/definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

namespace {

QString jsonError(QJsonParseError::ParseError e)
{
    switch (e) {
    case QJsonParseError::UnterminatedObject:
        return u"neukončený objekt"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"za názvom chýba dvojbodka"_s;
    case QJsonParseError::UnterminatedArray:
        return u"neukončené pole"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"medzi hodnotami chýba čiarka"_s;
    case QJsonParseError::IllegalValue:
        return u"neplatná hodnota"_s;
    case QJsonParseError::TerminationByNumber:
        return u"súbor končí uprostred čísla"_s;
    case QJsonParseError::IllegalNumber:
        return u"neplatné číslo"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"neplatná postupnosť so spätnou lomkou"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"neplatný znak UTF-8"_s;
    case QJsonParseError::UnterminatedString:
        return u"neukončený text"_s;
    case QJsonParseError::MissingObject:
        return u"chýba objekt"_s;
    case QJsonParseError::DeepNesting:
        return u"príliš hlboké vnorenie"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"príliš veľký súbor"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"za koncom definície je ďalší obsah"_s;
    case QJsonParseError::NoError:
        break;
    }
    return u"chyba formátu"_s;
}

// Line and column (from 1) of a byte offset into UTF-8 text.
std::pair<int, int> position(const QByteArray& text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    const qsizetype lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    const int line = int(text.first(lineStart).count('\n')) + 1;
    const int column = int(QString::fromUtf8(text.mid(lineStart, offset - lineStart)).size()) + 1;
    return {line, column};
}

// What is wrong and where; `where` grows as the error leaves each level.
struct Invalid {
    QString where;
    QString what;
};

[[noreturn]] void fail(const QString& what)
{
    throw Invalid{{}, what};
}

// Runs `read`; an error inside it gets `where()` in front of its location.
// The location is built only when something is wrong.
template <class Where, class Read> auto at(Where where, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (Invalid& e) {
        e.where = where() + e.where;
        throw;
    }
}

// Reads one JSON object's members; every member must be read, so a misspelt
// property is an error and not silently ignored.
class Reader {
public:
    explicit Reader(const QJsonObject& object) : object_(object) {}

    bool has(QStringView key) const { return object_.constFind(key) != object_.constEnd(); }

    QJsonValue take(QStringView key)
    {
        const auto it = object_.constFind(key);
        if (it == object_.constEnd())
            return QJsonValue(QJsonValue::Undefined);
        if (taken_.size() < taken_.capacity())
            taken_.push_back(key);
        return it.value();
    }

    QString text(QStringView key, const QString& fallback = {}, bool required = false)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined()) {
            if (required)
                fail(u"chýba \""_s + key + u'"');
            return fallback;
        }
        if (!v.isString())
            fail(u"\""_s + key + u"\" nie je text"_s);
        return v.toString();
    }

    double number(QStringView key, double fallback, double min, double max)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
            fail(u"\""_s + key + u"\" nie je číslo od %1 do %2"_s.arg(min).arg(max));
        return v.toDouble();
    }

    bool flag(QStringView key, bool fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(u"\""_s + key + u"\" nie je true ani false"_s);
        return v.toBool();
    }

    QColor colour(QStringView key, const QColor& fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        const QString t = v.toString();
        const QColor c = QColor::fromString(t);
        if (!v.isString() || !t.startsWith(u'#') || !c.isValid())
            fail(u"\""_s + key + u"\" nie je farba v tvare #RRGGBB"_s);
        return c;
    }

    // One of the given words, by its index.
    int choice(QStringView key, std::initializer_list<const char16_t*> words, int fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        const QString t = v.toString();
        int i = 0;
        for (const char16_t* w : words) {
            if (t == QStringView(w))
                return i;
            ++i;
        }
        QStringList all;
        for (const char16_t* w : words)
            all << QString::fromUtf16(w);
        fail(u"\""_s + key + u"\" musí byť "_s + all.join(u", "_s));
    }

    std::array<double, 4> four(QStringView key)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            fail(u"chýba \""_s + key + u'"');
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 4)
            fail(u"\""_s + key + u"\" musí byť pole 4 čísel"_s);
        std::array<double, 4> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const QJsonValue n = a[qsizetype(i)];
            if (!n.isDouble() || n.toDouble() < 0 || n.toDouble() > 2000)
                fail(u"\""_s + key + u"\" musí obsahovať čísla od 0 do 2000"_s);
            out[i] = n.toDouble();
        }
        return out;
    }

    QJsonArray array(QStringView key)
    {
        const QJsonValue v = take(key);
        if (!v.isArray())
            fail(u"chýba pole \""_s + key + u'"');
        return v.toArray();
    }

    QJsonObject object(QStringView key)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(u"\""_s + key + u"\" nie je objekt"_s);
        return v.toObject();
    }

    // Every member was read.
    void done() const
    {
        if (taken_.size() == std::size_t(object_.size()))
            return;
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (std::find(taken_.begin(), taken_.end(), it.key()) == taken_.end())
                fail(u"neznáma vlastnosť \""_s + it.key() + u'"');
        }
    }

private:
    const QJsonObject& object_;
    // The keys read, as views of the readers' literals; no object has more.
    struct Keys : std::vector<QStringView> {
        Keys() { reserve(24); }
    } taken_;
};

Font readFont(Reader& parent)
{
    const QJsonObject o = parent.object(u"font");
    return at([] { return u", písmo"_s; },
              [&] {
                  Font f;
                  Reader r(o);
                  f.family = r.text(u"family", f.family);
                  f.size = r.number(u"size", f.size, 1, 200);
                  f.minSize = r.number(u"minSize", std::min(f.minSize, f.size), 1, 200);
                  if (f.minSize > f.size)
                      fail(u"\"minSize\" je väčšie ako \"size\""_s);
                  f.bold = r.flag(u"bold", false);
                  f.italic = r.flag(u"italic", false);
                  r.done();
                  return f;
              });
}

Component readComponent(const QJsonValue& value, int n)
{
    const QJsonObject o = value.toObject();
    auto where = [&]() -> QString {
        const QJsonValue name = o.value(u"name");
        if (name.isString() && !name.toString().isEmpty())
            return u", komponent \""_s + name.toString() + u'"';
        return u", komponent č. %1"_s.arg(n + 1);
    };
    return at(where, [&] {
        if (!value.isObject())
            fail(u"nie je objekt"_s);
        Reader r(o);
        Component c;
        c.name = r.text(u"name");
        c.kind =
            Kind(r.choice(u"kind", {u"text", u"memo", u"picture", u"label", u"line", u"box"}, -1));
        if (int(c.kind) < 0)
            fail(u"chýba \"kind\""_s);
        if ((c.kind == Kind::Text || c.kind == Kind::Memo || c.kind == Kind::Picture) &&
            c.name.isEmpty())
            fail(u"vyplňovaný komponent musí mať \"name\""_s);
        const std::array<double, 4> rect = r.four(u"rect");
        c.rect = QRectF(rect[0], rect[1], rect[2], rect[3]);
        c.font = readFont(r);
        const int align = r.choice(u"align", {u"left", u"center", u"right"}, 0);
        const int valign =
            r.choice(u"valign", {u"top", u"center", u"bottom"}, c.kind == Kind::Memo ? 0 : 1);
        constexpr std::array<Qt::Alignment, 3> h{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        constexpr std::array<Qt::Alignment, 3> v{Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        c.alignment = h[std::size_t(align)] | v[std::size_t(valign)];
        c.color = r.colour(u"color", Qt::black);
        c.text = r.text(u"text");
        c.pen = r.colour(u"pen", Qt::black);
        const bool drawsFrame = c.kind == Kind::Line || c.kind == Kind::Box;
        c.penWidth = r.number(u"penWidth", drawsFrame ? 0.25 : 0, 0, 20);
        c.fill = r.colour(u"fill", QColor());
        c.radius = r.number(u"radius", 0, 0, 100);
        c.whenFilled = r.flag(u"whenFilled", false);
        if (r.has(u"padding")) {
            const std::array<double, 4> p = r.four(u"padding");
            c.padding = QMarginsF(p[0], p[1], p[2], p[3]);
            if (p[0] + p[2] >= c.rect.width() || p[1] + p[3] >= c.rect.height())
                fail(u"\"padding\" nenechá pre text miesto"_s);
        }
        r.done();
        return c;
    });
}

struct Paper {
    const char16_t* name;
    QPageSize::PageSizeId id;
};
constexpr std::array<Paper, 5> kPapers{{
    {u"A3", QPageSize::A3},
    {u"A4", QPageSize::A4},
    {u"A5", QPageSize::A5},
    {u"Letter", QPageSize::Letter},
    {u"Legal", QPageSize::Legal},
}};

Page readPage(const QJsonValue& value, int n)
{
    const QJsonObject o = value.toObject();
    auto where = [&]() -> QString {
        const QJsonValue name = o.value(u"name");
        if (name.isString())
            return u", strana \""_s + name.toString() + u'"';
        return u", strana č. %1"_s.arg(n + 1);
    };
    return at(where, [&] {
        if (!value.isObject())
            fail(u"nie je objekt"_s);
        Reader r(o);
        Page p;
        p.name = r.text(u"name", {}, true);
        const QString paper = r.text(u"paper", u"A4"_s);
        const Paper* found = nullptr;
        for (const Paper& candidate : kPapers) {
            if (paper == QStringView(candidate.name))
                found = &candidate;
        }
        if (!found)
            fail(u"neznámy formát papiera \""_s + paper + u'"');
        p.landscape = r.choice(u"orientation", {u"portrait", u"landscape"}, 0) == 1;
        const QSizeF portrait = QPageSize(found->id).size(QPageSize::Millimeter);
        p.size = p.landscape ? portrait.transposed() : portrait;
        const std::array<double, 4> m =
            r.has(u"margins") ? r.four(u"margins") : std::array<double, 4>{10, 10, 10, 10};
        p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        const QJsonArray components = r.array(u"components");
        r.done();
        p.components.reserve(std::size_t(components.size()));
        for (qsizetype i = 0; i < components.size(); ++i)
            p.components.push_back(readComponent(components[i], int(i)));
        p.index();
        return p;
    });
}

Report readReport(const QJsonValue& value, int n)
{
    const QJsonObject o = value.toObject();
    auto where = [&]() -> QString {
        const QJsonValue name = o.value(u"name");
        if (name.isString())
            return u", zostava \""_s + name.toString() + u'"';
        return u", zostava č. %1"_s.arg(n + 1);
    };
    return at(where, [&] {
        if (!value.isObject())
            fail(u"nie je objekt"_s);
        Reader r(o);
        Report report;
        report.name = r.text(u"name", {}, true);
        const QJsonArray pages = r.array(u"pages");
        r.done();
        if (pages.isEmpty())
            fail(u"nemá žiadnu stranu"_s);
        for (qsizetype p = 0; p < pages.size(); ++p)
            report.pages.push_back(readPage(pages[p], int(p)));
        return report;
    });
}

} // namespace

Definition parseDefinition(const QByteArray& json, const QString& path)
{
    const QString invalid = u"Súbor zostavy "_s + QDir::toNativeSeparators(path) +
                            u" nie je platná definícia zostavy: "_s;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = position(json, error.offset);
        throw DefinitionError(invalid + u"riadok %1, stĺpec %2: "_s.arg(line).arg(column) +
                              jsonError(error.error) + u'.');
    }
    try {
        if (!doc.isObject())
            fail(u"definícia musí byť objekt"_s);
        const QJsonObject top = doc.object();
        Reader r(top);
        if (r.text(u"format") != u"kalvenor-report"_s)
            fail(u"\"format\" musí byť \"kalvenor-report\""_s);
        if (r.number(u"version", 0, 0, 1000) != 1)
            fail(u"podporovaná je len \"version\" 1"_s);
        const QJsonArray reports = r.array(u"reports");
        r.done();
        if (reports.isEmpty())
            fail(u"neobsahuje žiadnu zostavu"_s);
        Definition d;
        for (qsizetype i = 0; i < reports.size(); ++i)
            d.reports.push_back(readReport(reports[i], int(i)));
        return d;
    } catch (const Invalid& e) {
        // The location without its leading ", ".
        const QString where = e.where.isEmpty() ? u"definícia"_s : e.where.mid(2);
        throw DefinitionError(invalid + where + u": "_s + e.what + u'.');
    }
}

QByteArray readDefinitionFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.exists())
        throw DefinitionError(u"Súbor zostavy "_s + name + u" neexistuje."_s);
    if (!f.open(QIODevice::ReadOnly))
        throw DefinitionError(u"Súbor zostavy "_s + name + u" sa nedá prečítať: "_s +
                              f.errorString());
    return f.readAll();
}

Definition readDefinition(const QString& path)
{
    return parseDefinition(readDefinitionFile(path), path);
}

} // namespace kalvenor::engine
