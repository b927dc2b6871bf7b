#include "reports/engine/definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

#include <array>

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

// Reads one JSON object's members; every member must be read, so a misspelt
// property is an error and not silently ignored.
class Reader {
public:
    Reader(const QJsonObject& object, QString where, const QString& path)
        : object_(object), where_(std::move(where)), path_(path)
    {}

    [[noreturn]] void fail(const QString& what) const
    {
        throw DefinitionError(u"Súbor zostavy "_s + QDir::toNativeSeparators(path_) +
                              u" nie je platná definícia zostavy: "_s + where_ + u": "_s + what +
                              u'.');
    }

    bool has(const QString& key) const { return object_.contains(key); }

    QJsonValue take(const QString& key)
    {
        used_.append(key);
        return object_.value(key);
    }

    QString text(const QString& key, const QString& fallback = {}, bool required = false)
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

    double number(const QString& key, double fallback, double min, double max)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
            fail(u"\""_s + key + u"\" nie je číslo od %1 do %2"_s.arg(min).arg(max));
        return v.toDouble();
    }

    bool flag(const QString& key, bool fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(u"\""_s + key + u"\" nie je true ani false"_s);
        return v.toBool();
    }

    QColor colour(const QString& key, const QColor& fallback)
    {
        const QString t = text(key);
        if (t.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(t);
        if (!t.startsWith(u'#') || !c.isValid())
            fail(u"\""_s + key + u"\" nie je farba v tvare #RRGGBB"_s);
        return c;
    }

    // One of the given words, by its index.
    int choice(const QString& key, std::initializer_list<const char16_t*> words, int fallback)
    {
        const QString t = text(key);
        if (t.isEmpty())
            return fallback;
        int i = 0;
        QStringList all;
        for (const char16_t* w : words) {
            if (t == QStringView(w))
                return i;
            all << QString::fromUtf16(w);
            ++i;
        }
        fail(u"\""_s + key + u"\" musí byť "_s + all.join(u", "_s));
    }

    std::vector<double> numbers(const QString& key, qsizetype count)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            fail(u"chýba \""_s + key + u'"');
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != count)
            fail(u"\""_s + key + u"\" musí byť pole %1 čísel"_s.arg(count));
        std::vector<double> out;
        for (const QJsonValue& n : a) {
            if (!n.isDouble() || n.toDouble() < 0 || n.toDouble() > 2000)
                fail(u"\""_s + key + u"\" musí obsahovať čísla od 0 do 2000"_s);
            out.push_back(n.toDouble());
        }
        return out;
    }

    QJsonArray array(const QString& key)
    {
        const QJsonValue v = take(key);
        if (!v.isArray())
            fail(u"chýba pole \""_s + key + u'"');
        return v.toArray();
    }

    QJsonObject object(const QString& key)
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
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (!used_.contains(it.key()))
                fail(u"neznáma vlastnosť \""_s + it.key() + u'"');
        }
    }

    const QString& where() const { return where_; }
    const QString& path() const { return path_; }

private:
    QJsonObject object_;
    QString where_;
    const QString& path_;
    QStringList used_;
};

Font readFont(Reader& parent, const QString& where)
{
    Font f;
    const QJsonObject o = parent.object(u"font"_s);
    Reader r(o, where + u", písmo"_s, parent.path());
    f.family = r.text(u"family"_s, f.family);
    f.size = r.number(u"size"_s, f.size, 1, 200);
    f.minSize = r.number(u"minSize"_s, std::min(f.minSize, f.size), 1, 200);
    if (f.minSize > f.size)
        r.fail(u"\"minSize\" je väčšie ako \"size\""_s);
    f.bold = r.flag(u"bold"_s, false);
    f.italic = r.flag(u"italic"_s, false);
    r.done();
    return f;
}

Component readComponent(const QJsonValue& value, const QString& pageWhere, int n,
                        const QString& path)
{
    QString where = pageWhere + u", komponent č. %1"_s.arg(n + 1);
    if (!value.isObject())
        Reader({}, where, path).fail(u"nie je objekt"_s);
    const QJsonObject o = value.toObject();
    if (o.value(u"name"_s).isString() && !o.value(u"name"_s).toString().isEmpty())
        where = pageWhere + u", komponent \""_s + o.value(u"name"_s).toString() + u'"';
    Reader r(o, where, path);

    Component c;
    c.name = r.text(u"name"_s);
    c.kind =
        Kind(r.choice(u"kind"_s, {u"text", u"memo", u"picture", u"label", u"line", u"box"}, -1));
    if (int(c.kind) < 0)
        r.fail(u"chýba \"kind\""_s);
    if ((c.kind == Kind::Text || c.kind == Kind::Memo || c.kind == Kind::Picture) &&
        c.name.isEmpty())
        r.fail(u"vyplňovaný komponent musí mať \"name\""_s);
    const std::vector<double> rect = r.numbers(u"rect"_s, 4);
    c.rect = QRectF(rect[0], rect[1], rect[2], rect[3]);
    c.font = readFont(r, where);
    const int align = r.choice(u"align"_s, {u"left", u"center", u"right"}, 0);
    const int valign =
        r.choice(u"valign"_s, {u"top", u"center", u"bottom"}, c.kind == Kind::Memo ? 0 : 1);
    constexpr std::array<Qt::Alignment, 3> h{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    constexpr std::array<Qt::Alignment, 3> v{Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    c.alignment = h[std::size_t(align)] | v[std::size_t(valign)];
    c.color = r.colour(u"color"_s, Qt::black);
    c.text = r.text(u"text"_s);
    c.pen = r.colour(u"pen"_s, Qt::black);
    const bool drawsFrame = c.kind == Kind::Line || c.kind == Kind::Box;
    c.penWidth = r.number(u"penWidth"_s, drawsFrame ? 0.25 : 0, 0, 20);
    c.fill = r.colour(u"fill"_s, QColor());
    c.radius = r.number(u"radius"_s, 0, 0, 100);
    r.done();
    return c;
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

Page readPage(const QJsonValue& value, const QString& reportWhere, int n, const QString& path)
{
    const QString where = reportWhere + u", strana č. %1"_s.arg(n + 1);
    if (!value.isObject())
        Reader({}, where, path).fail(u"nie je objekt"_s);
    Reader r(value.toObject(), where, path);
    Page p;
    p.name = r.text(u"name"_s, {}, true);
    const QString pageWhere = reportWhere + u", strana \""_s + p.name + u'"';
    const QString paper = r.text(u"paper"_s, u"A4"_s);
    const Paper* found = nullptr;
    for (const Paper& candidate : kPapers) {
        if (paper == QStringView(candidate.name))
            found = &candidate;
    }
    if (!found)
        r.fail(u"neznámy formát papiera \""_s + paper + u'"');
    p.landscape = r.choice(u"orientation"_s, {u"portrait", u"landscape"}, 0) == 1;
    const QSizeF portrait = QPageSize(found->id).size(QPageSize::Millimeter);
    p.size = p.landscape ? portrait.transposed() : portrait;
    const std::vector<double> m =
        r.has(u"margins"_s) ? r.numbers(u"margins"_s, 4) : std::vector<double>{10, 10, 10, 10};
    p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    const QJsonArray components = r.array(u"components"_s);
    r.done();
    for (qsizetype i = 0; i < components.size(); ++i)
        p.components.push_back(readComponent(components[i], pageWhere, int(i), path));
    p.index();
    return p;
}

} // namespace

Definition parseDefinition(const QByteArray& json, const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = position(json, error.offset);
        throw DefinitionError(
            u"Súbor zostavy "_s + name +
            u" nie je platná definícia zostavy: riadok %1, stĺpec %2: "_s.arg(line).arg(column) +
            jsonError(error.error) + u'.');
    }
    if (!doc.isObject())
        Reader({}, u"začiatok"_s, path).fail(u"definícia musí byť objekt"_s);
    Reader r(doc.object(), u"definícia"_s, path);
    if (r.text(u"format"_s) != u"kalvenor-report"_s)
        r.fail(u"\"format\" musí byť \"kalvenor-report\""_s);
    if (r.number(u"version"_s, 0, 0, 1000) != 1)
        r.fail(u"podporovaná je len \"version\" 1"_s);
    const QJsonArray reports = r.array(u"reports"_s);
    r.done();
    if (reports.isEmpty())
        r.fail(u"neobsahuje žiadnu zostavu"_s);

    Definition d;
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const QString where = u"zostava č. %1"_s.arg(i + 1);
        if (!reports[i].isObject())
            Reader({}, where, path).fail(u"nie je objekt"_s);
        Reader rr(reports[i].toObject(), where, path);
        Report report;
        report.name = rr.text(u"name"_s, {}, true);
        const QJsonArray pages = rr.array(u"pages"_s);
        rr.done();
        const QString reportWhere = u"zostava \""_s + report.name + u'"';
        if (pages.isEmpty())
            Reader({}, reportWhere, path).fail(u"nemá žiadnu stranu"_s);
        for (qsizetype p = 0; p < pages.size(); ++p)
            report.pages.push_back(readPage(pages[p], reportWhere, int(p), path));
        d.reports.push_back(std::move(report));
    }
    return d;
}

Definition readDefinition(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.exists())
        throw DefinitionError(u"Súbor zostavy "_s + name + u" neexistuje."_s);
    if (!f.open(QIODevice::ReadOnly))
        throw DefinitionError(u"Súbor zostavy "_s + name + u" sa nedá prečítať: "_s +
                              f.errorString());
    return parseDefinition(f.readAll(), path);
}

} // namespace kalvenor::engine
