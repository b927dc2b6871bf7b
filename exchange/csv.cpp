#include "exchange/csv.h"

#include "data/cp1250.h"

#include <QFile>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kalvenor::csv {

namespace {

bool guardedStart(char16_t c)
{
    switch (c) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\'':
        return true;
    default:
        return false;
    }
}

// Code page 1250's characters of the bytes 0x80 to 0xFF; 0 where it defines none.
const std::array<char16_t, 128>& upperHalf()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        for (int b = 0; b < 128; ++b) {
            const char byte = char(0x80 + b);
            const QString c = cp1250::decode(QByteArrayView(&byte, 1));
            t[std::size_t(b)] =
                c.size() == 1 && c[0] != QChar::ReplacementCharacter ? c[0].unicode() : char16_t(0);
        }
        return t;
    }();
    return table;
}

bool controlCharacter(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

[[noreturn]] void notText(int line, unsigned byte)
{
    throw ReadError(u"Toto nie je textový súbor: riadok %1 obsahuje bajt 0x%2."_s.arg(line).arg(
        uint(byte), 2, 16, QChar(u'0')));
}

// The length of a valid UTF-8 sequence at p (0 when there is none) and its code point.
int utf8Sequence(const unsigned char* p, qsizetype left, char32_t& cp)
{
    const unsigned b0 = p[0];
    auto cont = [&](qsizetype i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        if (!cont(1, lo, hi) || !cont(2))
            return 0;
        cp = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (!cont(1, lo, hi) || !cont(2) || !cont(3))
            return 0;
        cp = ((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

bool blankRecord(const QStringList& fields)
{
    for (const QString& f : fields) {
        if (!f.isEmpty())
            return false;
    }
    return true;
}

QChar detectSeparator(QStringView text)
{
    qsizetype semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\r' || c == u'\n'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    if (semicolons >= commas && semicolons >= tabs)
        return u';';
    return tabs >= commas ? u'\t' : u',';
}

[[noreturn]] void tooLong(int line)
{
    throw ReadError(
        u"Riadok %1 je príliš dlhý (viac ako %2 znakov)."_s.arg(line).arg(kMaxRecordChars));
}

} // namespace

bool needsGuard(QStringView text)
{
    return !text.isEmpty() && guardedStart(text[0].unicode());
}

QString unguard(const QString& text)
{
    if (text.size() >= 2 && text[0] == u'\'' && guardedStart(text[1].unicode()))
        return text.mid(1);
    return text;
}

void appendField(QByteArray& out, QByteArrayView utf8)
{
    const bool guard = !utf8.isEmpty() && guardedStart(char16_t(uchar(utf8[0])));
    bool quote = false;
    for (char c : utf8) {
        if (c == kSeparator || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        if (guard)
            out.append('\'');
        out.append(utf8);
        return;
    }
    out.append('"');
    if (guard)
        out.append('\'');
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        const void* q = std::memchr(p, '"', std::size_t(end - p));
        const char* stop = q ? static_cast<const char*>(q) + 1 : end;
        out.append(p, stop - p);
        if (q)
            out.append('"');
        p = stop;
    }
    out.append('"');
}

void appendField(QByteArray& out, QStringView text)
{
    appendField(out, text.toUtf8());
}

QString decode(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype n = bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        p += 3;
        n -= 3;
    }
    const std::array<char16_t, 128>& cp1250 = upperHalf();
    QString out;
    out.reserve(n);
    int line = 1;
    for (qsizetype i = 0; i < n;) {
        const unsigned b = p[i];
        if (b < 0x80) {
            if (controlCharacter(b))
                notText(line, b);
            if (b == '\n')
                ++line;
            out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int length = utf8Sequence(p + i, n - i, cp)) {
            if (controlCharacter(cp))
                notText(line, b);
            if (cp > 0xFFFF) {
                const char16_t pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
                out.append(QStringView(pair, 2));
            } else {
                out.append(QChar(char16_t(cp)));
            }
            i += length;
            continue;
        }
        const char16_t c = cp1250[b - 0x80];
        if (c == 0 || controlCharacter(c))
            notText(line, b);
        out.append(QChar(c));
        ++i;
    }
    return out;
}

Table parse(QStringView t)
{
    Table table;
    table.separator = detectSeparator(t);
    const QChar sep = table.separator;
    const qsizetype n = t.size();
    qsizetype pos = 0;
    int line = 1;
    bool haveHeader = false;
    while (pos < n) {
        Record rec;
        rec.line = line;
        const qsizetype start = pos;
        for (;;) {
            QString field;
            if (t[pos] == u'"') {
                const int quoteLine = line;
                ++pos;
                for (;;) {
                    qsizetype j = pos;
                    while (j < n && t[j] != u'"') {
                        if (t[j] == u'\n' || (t[j] == u'\r' && (j + 1 >= n || t[j + 1] != u'\n')))
                            ++line;
                        ++j;
                    }
                    if (j - start > kMaxRecordChars)
                        tooLong(rec.line);
                    if (j >= n)
                        throw ReadError(
                            u"Úvodzovky otvorené na riadku %1 sa do konca súboru nezatvorili."_s
                                .arg(quoteLine));
                    field.append(t.sliced(pos, j - pos));
                    if (j + 1 < n && t[j + 1] == u'"') {
                        field.append(u'"');
                        pos = j + 2;
                        continue;
                    }
                    pos = j + 1;
                    break;
                }
            }
            // Unquoted text, or what follows a closing quote (kept as it is).
            qsizetype j = pos;
            while (j < n && t[j] != sep && t[j] != u'\r' && t[j] != u'\n')
                ++j;
            if (j - start > kMaxRecordChars)
                tooLong(rec.line);
            field.append(t.sliced(pos, j - pos));
            pos = j;
            rec.fields.append(std::move(field));
            if (rec.fields.size() > kMaxFields)
                throw ReadError(
                    u"Riadok %1 má príliš veľa stĺpcov (viac ako %2)."_s.arg(rec.line).arg(
                        kMaxFields));
            if (pos < n && t[pos] == sep) {
                ++pos;
                if (pos < n)
                    continue;
                rec.fields.append(QString()); // a separator just before the end
                break;
            }
            if (pos < n) { // a line end
                pos += t[pos] == u'\r' && pos + 1 < n && t[pos + 1] == u'\n' ? 2 : 1;
                ++line;
            }
            break;
        }
        if (blankRecord(rec.fields))
            continue;
        if (!haveHeader) {
            for (const QString& name : std::as_const(rec.fields))
                table.header.append(name.trimmed());
            haveHeader = true;
            continue;
        }
        for (QString& f : rec.fields)
            f = unguard(f);
        table.records.push_back(std::move(rec));
    }
    if (!haveHeader)
        throw ReadError(u"Súbor je prázdny."_s);
    if (table.records.empty())
        throw ReadError(u"Súbor obsahuje iba hlavičku, žiadny riadok s jedincom."_s);
    return table;
}

Table read(QByteArrayView bytes)
{
    const QString text = decode(bytes);
    return parse(text);
}

Table readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(u"Súbor %1 sa nedá otvoriť: %2"_s.arg(path, file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw ReadError(u"Súbor %1 je väčší ako 100 MB."_s.arg(path));
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) // a device that grew meanwhile
        throw ReadError(u"Súbor %1 je väčší ako 100 MB."_s.arg(path));
    return read(bytes);
}

} // namespace kalvenor::csv
