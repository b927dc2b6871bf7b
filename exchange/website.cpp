#include "exchange/website.h"

#include "data/connection.h"
#include "data/cp1250.h"
#include "data/error.h"
#include "data/rowstream.h"
#include "data/savefile.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "pedigree/boxes.h"
#include "pedigree/figures.h"
#include "pedigree/pedigree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace kalvenor::website {

namespace {

// ISO-8859-2 from 0xA0 on.
constexpr std::array<char16_t, 96> kLatin2High = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Characters to bytes for the single-byte sets: 0 where the set has none
// (ASCII maps to itself and never needs the table).
class ByteTable {
public:
    explicit ByteTable(Charset charset) : bytes_(0x10000, 0)
    {
        for (int b = 0xA0; b < 0x100; ++b) {
            char16_t c = char16_t(b);
            if (charset == Charset::Latin2) {
                c = kLatin2High[std::size_t(b - 0xA0)];
            } else if (charset == Charset::Windows1250) {
                const char byte = char(b);
                c = cp1250::decode(QByteArrayView(&byte, 1)).at(0).unicode();
            }
            bytes_[c] = std::uint8_t(b);
        }
        if (charset == Charset::Windows1250) {
            for (int b = 0x80; b < 0xA0; ++b) {
                const char byte = char(b);
                const char16_t c = cp1250::decode(QByteArrayView(&byte, 1)).at(0).unicode();
                if (c != 0xFFFD)
                    bytes_[c] = std::uint8_t(b);
            }
        }
    }
    std::uint8_t of(char32_t c) const { return c < 0x10000 ? bytes_[c] : 0; }

private:
    std::vector<std::uint8_t> bytes_;
};

const ByteTable& tableOf(Charset charset)
{
    static const ByteTable latin1(Charset::Latin1), latin2(Charset::Latin2),
        windows1250(Charset::Windows1250);
    switch (charset) {
    case Charset::Latin2:
        return latin2;
    case Charset::Windows1250:
        return windows1250;
    default:
        return latin1;
    }
}

// What HTML allows in text: no control characters but the white space ones,
// no noncharacters.
char32_t allowed(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' ? c : 0xFFFD;
    if (c >= 0x7F && c <= 0x9F)
        return 0xFFFD;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return 0xFFFD;
    return c;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Text into a page: escaped (unless it is the page's own markup), encoded,
// what the set lacks as a reference.
void appendText(QByteArray& out, QStringView text, Charset charset, bool markup = false)
{
    const ByteTable* table = charset == Charset::Utf8 ? nullptr : &tableOf(charset);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        c = allowed(c);
        switch (markup ? 0 : c) {
        case '&':
            out.append("&amp;");
            continue;
        case '<':
            out.append("&lt;");
            continue;
        case '>':
            out.append("&gt;");
            continue;
        case '"':
            out.append("&quot;");
            continue;
        case '\'':
            out.append("&#39;");
            continue;
        default:
            break;
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (!table) {
            appendUtf8(out, c);
        } else if (const std::uint8_t b = table->of(c)) {
            out.append(char(b));
        } else {
            out.append("&#");
            out.append(QByteArray::number(quint32(c)));
            out.append(';');
        }
    }
}

// One page being written: fixed markup as it is, texts escaped.
class Html {
public:
    explicit Html(Charset charset) : charset_(charset) {}
    // Markup of the page's own, in UTF-8: encoded like text, not escaped.
    Html& operator<<(const char* markup)
    {
        const QByteArrayView m(markup);
        bool ascii = true;
        for (char c : m)
            ascii &= uchar(c) < 0x80;
        if (ascii)
            out_.append(m);
        else
            appendText(out_, QString::fromUtf8(m), charset_, true);
        return *this;
    }
    Html& operator<<(QStringView text)
    {
        appendText(out_, text, charset_);
        return *this;
    }
    Html& operator<<(const QString& text) { return *this << QStringView(text); }
    Html& operator<<(int number)
    {
        out_.append(QByteArray::number(number));
        return *this;
    }
    const QByteArray& bytes() const { return out_; }

private:
    Charset charset_;
    QByteArray out_;
};

// A text in CSS, as a quoted string: every character but letters, digits,
// blanks and hyphens as a CSS escape, so nothing can end the string or the
// style element, and the style needs nothing but ASCII.
QByteArray cssString(QStringView text)
{
    QByteArray out("\"");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == ' ' || u == '-') {
            out.append(char(u));
        } else if (u >= 0x20 && !c.isSurrogate()) {
            out.append('\\');
            out.append(QByteArray::number(u, 16));
            out.append(' ');
        }
    }
    out.append('"');
    return out;
}

// The generic family that suits a font of this name.
const char* genericFamily(const QString& font)
{
    const QString f = font.toLower();
    if (f.contains(u"courier"_s) || f.contains(u"mono"_s) || f.contains(u"console"_s))
        return "monospace";
    if (f.contains(u"times"_s) || f.contains(u"roman"_s) || f.contains(u"century"_s) ||
        f.contains(u"georgia"_s) ||
        (f.contains(u"serif"_s) && !f.contains(u"sans"_s) && !f.contains(u"san "_s)))
        return "serif";
    return "sans-serif";
}

QByteArray cssColor(const std::optional<colortext::WinColor>& chosen, const char* theme)
{
    if (!chosen)
        return theme;
    return colortext::toQColor(*chosen).name(QColor::HexRgb).toLatin1();
}

QByteArray styleSheet(const WebDesign& d)
{
    QByteArray font;
    if (!d.font.trimmed().isEmpty())
        font = cssString(d.font.trimmed()) + ", ";
    font += genericFamily(d.font);
    QByteArray css;
    css += "*,*::before,*::after{box-sizing:border-box}\n"
           "html{-webkit-text-size-adjust:100%;text-size-adjust:100%}\n"
           "body{margin:0 auto;max-width:72rem;padding:0 1rem 2rem;line-height:1.45;"
           "overflow-wrap:anywhere;background:" +
           cssColor(d.colors[0], "#fbfaf6") + ";color:" + cssColor(d.colors[1], "#1f2328") +
           ";font-family:" + font +
           "}\n"
           "a:link{color:" +
           cssColor(d.colors[2], "#0b4f8a") +
           "}\na:visited{color:" + cssColor(d.colors[4], "#6a3d91") +
           "}\na:hover,a:focus,a:active{color:" + cssColor(d.colors[3], "#b3261e") +
           "}\n"
           "header{border-bottom:2px solid;margin-bottom:1rem;padding:.75rem 0 .5rem}\n"
           "h1{font-size:1.8rem;line-height:1.2;margin:.25rem 0}\n"
           "h2{font-size:1.3rem;margin:1.5rem 0 .5rem}\n"
           ".home{margin:0;font-size:.95rem}\n"
           "nav ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;"
           "gap:.25rem 1.25rem}\n"
           ".individuals{list-style:none;margin:0;padding:0;display:grid;"
           "grid-template-columns:repeat(auto-fill,minmax(16rem,1fr));gap:.75rem}\n"
           ".individual{display:flex;gap:.75rem;align-items:flex-start;padding:.5rem;"
           "border:1px solid rgba(128,128,128,.4);border-radius:6px}\n"
           ".thumb{flex:0 0 6rem;width:6rem;height:6rem;display:flex;align-items:center;"
           "justify-content:center;background:rgba(128,128,128,.12);border-radius:4px;"
           "overflow:hidden}\n"
           ".thumb img{display:block;max-width:100%;max-height:100%}\n"
           ".thumb.none{font-size:.75rem;opacity:.7;text-align:center;padding:.25rem}\n"
           ".card{min-width:0}\n"
           ".card p{margin:0}\n"
           ".number{font-weight:bold}\n"
           ".details{font-size:.95rem}\n"
           ".profile{display:grid;gap:0 1.5rem;align-items:start}\n"
           "@media (min-width:48rem){.profile.with-photo{grid-template-columns:minmax(0,26rem) "
           "minmax(0,1fr)}}\n"
           ".photo{margin:0 0 1rem}\n"
           ".photo img{display:block;max-width:100%;height:auto;border-radius:4px}\n"
           ".data{border-collapse:collapse;margin-bottom:.75rem}\n"
           ".data th{text-align:left;font-weight:normal;opacity:.8;padding:.15rem 1rem .15rem 0;"
           "vertical-align:top}\n"
           ".data td{padding:.15rem 0;vertical-align:top}\n"
           ".figures{font-style:italic}\n"
           ".scroll{overflow-x:auto;max-width:100%}\n"
           ".pedigree{border-collapse:collapse;min-width:44rem;width:100%;font-size:.9rem}\n"
           ".pedigree th{text-align:left;padding:.3rem .4rem;border-bottom:2px solid}\n"
           ".pedigree td{border:1px solid rgba(128,128,128,.5);padding:.3rem .4rem;"
           "vertical-align:middle;width:25%}\n"
           ".pedigree .mark{font-size:.8rem;opacity:.75}\n"
           ".note{font-size:.85rem;opacity:.8}\n"
           "footer{margin-top:2rem;font-size:.85rem;opacity:.75}\n";
    return css;
}

QString titleOf(const WebDesign& d)
{
    const QString t = d.title.trimmed();
    return t.isEmpty() ? u"Kalvenor"_s : t;
}

// The page's head; `style` is the address of the site's style sheet.
void head(Html& h, Charset charset, const QString& style, const QString& title)
{
    h << "<!DOCTYPE html>\n<html lang=\"sk\">\n<head>\n<meta charset=\"" << declaredName(charset)
      << "\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; "
         "object-src 'none'; base-uri 'none'\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\"Kalvenor\">\n<title>"
      << title << "</title>\n<link rel=\"stylesheet\" href=\"" << style << "\">\n</head>\n<body>\n";
}

bool isJpeg(QByteArrayView bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
           uchar(bytes[2]) == 0xFF;
}

// File names come from the id alone, never from a typed text.
QString pageName(int id)
{
    return u"j%1.html"_s.arg(id);
}

QString photoName(int id)
{
    return u"f%1.jpg"_s.arg(id);
}

QString thumbnailName(int id)
{
    return u"m%1.jpg"_s.arg(id);
}

// One individual of the index.
struct Entry {
    int id = 0;
    QString cislo, meno, rasa, farba, breeder;
    qint64 sex = -1;
    qint64 breederId = -1; // none: no breeder
    bool thumbnail = false;
};

// Writes the files of a generation on a thread of its own, so the disk works
// while the server sends the next rows. Up to kQueued bytes wait; the first
// failure is kept and thrown to the caller at its next call.
class FileWriter {
public:
    explicit FileWriter(const QString& folder) : folder_(folder), thread_([this] { work(); }) {}
    // Stops at once: files not written yet are dropped.
    ~FileWriter()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void add(const QString& name, QByteArrayView bytes)
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return queued_ < kQueued || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
        queued_ += bytes.size();
        jobs_.push_back({name, bytes.toByteArray()});
        lock.unlock();
        wake_.notify_one();
    }
    // Waits until everything is written.
    void drain()
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return (jobs_.empty() && !busy_) || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static constexpr qsizetype kQueued = 32 << 20;
    struct Job {
        QString name;
        QByteArray bytes;
    };

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || (!jobs_.empty() && !failure_); });
                if (stop_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            std::exception_ptr failure;
            try {
                write(job);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                busy_ = false;
                queued_ -= job.bytes.size();
                if (failure && !failure_)
                    failure_ = failure;
            }
            room_.notify_all();
        }
    }
    void write(const Job& job) const
    {
        QFile f(folder_ + u'/' + job.name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            f.write(job.bytes) != job.bytes.size() || !f.flush())
            fail(f);
        f.close();
        if (f.error() != QFileDevice::NoError)
            fail(f);
    }
    [[noreturn]] static void fail(const QFile& f)
    {
        throw FileError(u"Súbor "_s + QDir::toNativeSeparators(f.fileName()) +
                        u" sa nedá zapísať: "_s + f.errorString());
    }

    const QString folder_;
    std::mutex mutex_;
    std::condition_variable wake_, room_;
    std::deque<Job> jobs_;
    qsizetype queued_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: it starts once the rest is ready
};

// A new generation folder. Its list of files is written before any of them,
// naming every file it may hold, so even a run that dies midway leaves a list
// of what it wrote. Unless kept, the folder is emptied of those files again
// and removed.
class Generation {
public:
    Generation(const QString& folder, const QStringList& files) : files_(files)
    {
        const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
        QDir parent(folder);
        for (int attempt = 0; attempt < 20 && path_.isEmpty(); ++attempt) {
            const QString name = QString::fromLatin1(kGenerationPrefix) + stamp + u'-' +
                                 QString::number(QRandomGenerator::global()->bounded(0x10000), 16);
            // mkdir fails on a name already there, so no folder is ever shared.
            if (!parent.exists(name) && parent.mkdir(name)) {
                name_ = name;
                path_ = parent.filePath(name);
            }
        }
        if (path_.isEmpty())
            throw FileError(u"V priečinku "_s + QDir::toNativeSeparators(folder) +
                            u" sa nedá vytvoriť nový priečinok stránky."_s);
        QByteArray list(kManifestHeader);
        for (const QString& f : files_)
            list += f.toLatin1() + '\n';
        QFile manifest(path_ + u'/' + QString::fromLatin1(kManifest));
        listed_ = true;
        if (!manifest.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            manifest.write(list) != list.size() || !manifest.flush()) {
            throw FileError(u"Súbor "_s + QDir::toNativeSeparators(manifest.fileName()) +
                            u" sa nedá zapísať: "_s + manifest.errorString());
        }
        writer_ = std::make_unique<FileWriter>(path_);
    }
    ~Generation()
    {
        writer_.reset();
        if (kept_ || path_.isEmpty())
            return;
        for (const QString& name : files_)
            QFile::remove(path_ + u'/' + name);
        if (listed_)
            QFile::remove(path_ + u'/' + QString::fromLatin1(kManifest));
        // Only when empty: a file someone else put there meanwhile stays.
        QDir().rmdir(path_);
    }
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    const QString& name() const { return name_; }
    // One of the listed files.
    void write(const QString& name, QByteArrayView bytes) { writer_->add(name, bytes); }
    void finish() { writer_->drain(); }
    void keep() { kept_ = true; }

    static constexpr char kManifestHeader[] = "Kalvenor: súbory webovej stránky\n";

private:
    QString name_, path_;
    QStringList files_;
    bool listed_ = false;
    std::unique_ptr<FileWriter> writer_;
    bool kept_ = false;
};

// Generation folders that Kalvenor left, but the one just published: each
// file its list names goes, then the list, then the folder when nothing
// else is in it. Nothing else is touched.
void removeOldGenerations(const QString& folder, const QString& current)
{
    static const QRegularExpression safeName(u"^[A-Za-z0-9][A-Za-z0-9._-]*$"_s);
    const QDir dir(folder);
    const QStringList names = dir.entryList({QString::fromLatin1(kGenerationPrefix) + u'*'},
                                            QDir::Dirs | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (name == current)
            continue;
        const QString path = dir.filePath(name);
        QFile list(path + u'/' + QString::fromLatin1(kManifest));
        if (QFileInfo(list.fileName()).isSymLink() || !list.open(QIODevice::ReadOnly))
            continue;
        if (list.readLine() != Generation::kManifestHeader)
            continue;
        while (!list.atEnd()) {
            const QString file = QString::fromLatin1(list.readLine()).trimmed();
            if (safeName.match(file).hasMatch() && file != QString::fromLatin1(kManifest))
                QFile::remove(path + u'/' + file);
        }
        list.close();
        QFile::remove(list.fileName());
        QDir().rmdir(path);
    }
}

// An index.html that is there and was not written by Kalvenor is the
// breeder's own: it is never replaced.
void checkIndex(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return;
    const QByteArray start = f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
    if (!start.contains("<meta name=\"generator\" content=\"Kalvenor\">"))
        throw FileError(u"Priečinok "_s + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) +
                        u" už obsahuje súbor index.html, ktorý nezapísal Kalvenor. Vyberte "
                        u"prázdny priečinok alebo priečinok stránky z Kalvenora."_s);
}

class PageWriter {
public:
    PageWriter(const pedigree::Pedigree* pedigree, const QHash<int, qsizetype>& published,
               Charset charset, const QString& title)
        : pedigree_(pedigree), published_(published), charset_(charset), title_(title)
    {}

    struct Individual {
        const Entry* entry;
        QString otec, matka, popis;
        bool zivy = false;
        bool photo = false;
    };

    QByteArray page(const Individual& ind) const
    {
        const Entry& e = *ind.entry;
        const QString caption = QString(e.cislo + u' ' + e.meno).trimmed();
        Html h(charset_);
        head(h, charset_, u"style.css"_s, caption + u" – "_s + title_);
        h << "<header>\n<p class=\"home\"><a href=\"../index.html\">" << title_ << "</a></p>\n<h1>"
          << caption << "</h1>\n</header>\n<main>\n";
        h << (ind.photo ? "<div class=\"profile with-photo\">\n" : "<div class=\"profile\">\n");
        if (ind.photo)
            h << "<figure class=\"photo\"><img src=\"f" << e.id
              << ".jpg\" alt=\"Fotografia: " << caption << "\"></figure>\n";
        h << "<div>\n<table class=\"data\">\n";
        const std::pair<const char*, QString> rows[] = {{"Číslo", e.cislo},
                                                        {"Meno", e.meno},
                                                        {"Rasa", e.rasa},
                                                        {"Farba", e.farba},
                                                        {"Pohlavie", pedigree::sexName(int(e.sex))},
                                                        {"Chovateľ", e.breeder},
                                                        {"Otec", ind.otec},
                                                        {"Matka", ind.matka},
                                                        {"Žijúci", ind.zivy ? u"áno"_s : u"nie"_s}};
        for (const auto& [label, value] : rows) {
            h << "<tr><th scope=\"row\">" << QString::fromUtf8(label) << "</th><td>" << value
              << "</td></tr>\n";
        }
        h << "</table>\n";
        const QString figures = pedigree::figuresLine(pedigree_, false, e.id);
        if (!figures.isEmpty())
            h << "<p class=\"figures\">" << figures << "</p>\n";
        if (!ind.popis.trimmed().isEmpty()) {
            h << "<h2>Popis</h2>\n<p>";
            const QStringList lines = QString(ind.popis).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i)
                h << (i ? "<br>\n" : "") << lines[i];
            h << "</p>\n";
        }
        h << "</div>\n</div>\n";
        pedigreeTable(h, e.id);
        h << "</main>\n<footer><p>" << title_ << "</p></footer>\n</body>\n</html>\n";
        return h.bytes();
    }

private:
    void pedigreeTable(Html& h, int id) const
    {
        if (!pedigree_)
            return;
        const std::optional<std::int32_t> place = pedigree_->placeOf(id);
        if (!place)
            return;
        const pedigree::Analysis& a = pedigree_->analysis();
        const pedigree::Boxes boxes = pedigree::chartBoxes(a, a.parents(*place));
        const auto marks = pedigree::repeatedMarks(boxes);
        h << "<h2>Rodokmeň</h2>\n<div class=\"scroll\">\n<table class=\"pedigree\">\n"
             "<thead><tr><th scope=\"col\">Rodičia</th><th scope=\"col\">Starí rodičia</th>"
             "<th scope=\"col\">Prastarí rodičia</th><th scope=\"col\">Praprastarí rodičia</th>"
             "</tr></thead>\n<tbody>\n";
        for (int row = 0; row < 16; ++row) {
            h << "<tr>";
            for (int g = 1; g <= 4; ++g) {
                const int span = 16 >> g;
                if (row % span != 0)
                    continue;
                const int index = pedigree::boxIndex(g, row / span + 1);
                h << "<td";
                if (span > 1)
                    h << " rowspan=\"" << span << "\"";
                h << ">";
                ancestor(h, boxes[std::size_t(index)], marks[std::size_t(index)]);
                h << "</td>";
            }
            h << "</tr>\n";
        }
        h << "</tbody>\n</table>\n</div>\n";
        if (std::any_of(marks.begin(), marks.end(), [](char16_t m) { return m != 0; }))
            h << "<p class=\"note\">Predok, ktorý je v rodokmeni viackrát, má pri každom "
                 "výskyte to isté písmeno v zátvorke.</p>\n";
    }

    void ancestor(Html& h, std::int32_t place, char16_t mark) const
    {
        if (place == pedigree::kUnknown) {
            h << "–";
            return;
        }
        const int id = pedigree_->id(place);
        const bool linked = published_.contains(id);
        if (linked)
            h << "<a href=\"" << pageName(id) << "\">";
        h << "<span class=\"number\">" << pedigree_->number(place) << "</span><br>"
          << pedigree_->name(place);
        if (linked)
            h << "</a>";
        if (mark)
            h << " <span class=\"mark\">(" << QString(QChar(mark)) << ")</span>";
    }

    const pedigree::Pedigree* pedigree_;
    const QHash<int, qsizetype>& published_;
    Charset charset_;
    const QString& title_;
};

QByteArray indexPage(const std::vector<Entry>& entries, const QString& generation, Charset charset,
                     const QString& title)
{
    // Groups by breeder, in the order the entries come (by breeder's name).
    struct Group {
        qint64 breederId;
        QString name;
        std::vector<const Entry*> members;
    };
    std::vector<Group> groups;
    for (const Entry& e : entries) {
        if (e.id == 0)
            continue;
        const qint64 key = e.breederId;
        if (groups.empty() || groups.back().breederId != key)
            groups.push_back({key, e.breeder, {}});
        groups.back().members.push_back(&e);
    }
    auto anchor = [](const Group& g) {
        return g.breederId < 0 ? u"bez-chovatela"_s : u"chovatel-%1"_s.arg(g.breederId);
    };
    auto groupName = [](const Group& g) {
        if (g.breederId < 0)
            return u"Bez chovateľa"_s;
        return g.name.trimmed().isEmpty() ? u"Chovateľ bez mena"_s : g.name;
    };

    Html h(charset);
    head(h, charset, generation + u"/style.css"_s, title);
    h << "<header>\n<h1>" << title << "</h1>\n";
    if (!groups.empty()) {
        h << "<nav aria-label=\"Chovatelia\"><ul>\n";
        for (const Group& g : groups) {
            h << "<li><a href=\"#" << anchor(g) << "\">" << groupName(g) << "</a> ("
              << int(g.members.size()) << ")</li>\n";
        }
        h << "</ul></nav>\n";
    }
    h << "</header>\n<main>\n";
    if (groups.empty())
        h << "<p>Žiadny jedinec nie je označený na zobrazenie na WEB stránke.</p>\n";
    for (const Group& g : groups) {
        h << "<section id=\"" << anchor(g) << "\">\n<h2>" << groupName(g)
          << "</h2>\n<ul class=\"individuals\">\n";
        for (const Entry* e : g.members) {
            const QString href = generation + u'/' + pageName(e->id);
            const QString caption = QString(e->cislo + u' ' + e->meno).trimmed();
            h << "<li class=\"individual\">";
            if (e->thumbnail) {
                h << "<a class=\"thumb\" href=\"" << href << "\"><img src=\"" << generation << "/m"
                  << e->id << ".jpg\" alt=\"Fotografia: " << caption << "\"></a>";
            } else {
                h << "<span class=\"thumb none\">bez fotografie</span>";
            }
            h << "<div class=\"card\"><p><a href=\"" << href << "\"><span class=\"number\">"
              << e->cislo << "</span> " << e->meno << "</a></p>\n<p class=\"details\">";
            QStringList details;
            for (const QString& d : {e->rasa, e->farba, pedigree::sexName(int(e->sex))}) {
                if (!d.trimmed().isEmpty())
                    details.append(d);
            }
            h << details.join(u" · "_s) << "</p>\n";
            if (!e->breeder.isEmpty())
                h << "<p class=\"details\">Chovateľ: " << e->breeder << "</p>";
            h << "</div></li>\n";
        }
        h << "</ul>\n</section>\n";
    }
    h << "</main>\n<footer><p>Stránku vytvoril Kalvenor.</p></footer>\n</body>\n</html>\n";
    return h.bytes();
}

} // namespace

Charset charsetOf(const QString& entry)
{
    const QString e = entry.trimmed().toUpper();
    if (e == u"ISO-8859-1"_s)
        return Charset::Latin1;
    if (e == u"ISO-8859-2"_s)
        return Charset::Latin2;
    if (e == u"WINDWOS-1250"_s || e == u"WINDOWS-1250"_s)
        return Charset::Windows1250;
    return Charset::Utf8;
}

const char* declaredName(Charset charset)
{
    switch (charset) {
    case Charset::Latin1:
        return "iso-8859-1";
    case Charset::Latin2:
        return "iso-8859-2";
    case Charset::Windows1250:
        return "windows-1250";
    case Charset::Utf8:
        break;
    }
    return "utf-8";
}

QByteArray escaped(QStringView text, Charset charset)
{
    QByteArray out;
    appendText(out, text, charset);
    return out;
}

bool publish(Connection& connection, const pedigree::Pedigree* pedigree, const WebDesign& design,
             const QString& folder, const Progress& progress)
{
    if (!QFileInfo(folder).isDir())
        throw FileError(u"Priečinok "_s + QDir::toNativeSeparators(folder) + u" neexistuje."_s);
    const QString indexPath = QDir(folder).filePath(u"index.html"_s);
    // One publish at a time per folder, from any workstation that shares it:
    // another one's cleanup would take this one's new files.
    QLockFile lock(QDir(folder).filePath(QString::fromLatin1(kLockFile)));
    if (!lock.tryLock(0)) {
        throw FileError(u"Do priečinka "_s + QDir::toNativeSeparators(folder) +
                        u" práve publikuje WEB stránku iný Kalvenor. Skúste to o chvíľu."_s);
    }
    checkIndex(indexPath);

    const Charset charset = charsetOf(design.encoding);
    const QString title = titleOf(design);
    const QByteArray css = styleSheet(design);

    // Both statements read one snapshot: the pages link exactly the
    // individuals that get a page.
    Transaction snapshot(connection);
    QHash<int, qsizetype> published; // id -> place in the index
    {
        RowStream ids(connection,
                      Sql(u"select k.id_jedinec from kalvenor k left join chovatelia c on "
                          u"c.id_chovatel = k.id_chovatel where k.web = 1 order by c.nazov is "
                          u"null,c.nazov,c.id_chovatel,k.cislo,k.id_jedinec"));
        while (ids.next())
            published.insert(int(ids.integer(0)), published.size());
    }
    const qsizetype total = published.size();
    if (progress && !progress(0, total))
        return false;

    QStringList files = {u"style.css"_s};
    for (auto it = published.cbegin(); it != published.cend(); ++it)
        files << pageName(it.key()) << photoName(it.key()) << thumbnailName(it.key());
    Generation generation(folder, files);
    generation.write(u"style.css"_s, css);
    std::vector<Entry> entries(std::size_t(published.size()));
    const PageWriter pages(pedigree, published, charset, title);
    {
        // Blobs come one row at a time, straight into their files.
        RowStream rows(connection,
                       Sql(u"select k.id_jedinec,k.cislo,k.meno,k.rasa,k.farba,k.pohlavie,"
                           u"c.id_chovatel,c.nazov,k.otec,k.matka,k.popis,k.zivy,k.foto_mini,"
                           u"k.foto from kalvenor k left join chovatelia c on c.id_chovatel = "
                           u"k.id_chovatel where k.web = 1"));
        enum {
            Id,
            Cislo,
            Meno,
            Rasa,
            Farba,
            Pohlavie,
            IdChovatel,
            Chovatel,
            Otec,
            Matka,
            Popis,
            Zivy,
            FotoMini,
            Foto
        };
        qsizetype done = 0;
        while (rows.next()) {
            const int id = int(rows.integer(Id));
            const qsizetype at = published.value(id, -1);
            if (at < 0)
                continue;
            Entry& e = entries[std::size_t(at)];
            e.id = id;
            e.cislo = rows.text(Cislo);
            e.meno = rows.text(Meno);
            e.rasa = rows.text(Rasa);
            e.farba = rows.text(Farba);
            e.sex = rows.raw(Pohlavie).data() ? rows.integer(Pohlavie) : -1;
            e.breederId = rows.raw(IdChovatel).data() ? rows.integer(IdChovatel) : -1;
            e.breeder = rows.text(Chovatel);
            // Photos are copied as stored; anything that is not a JPEG file stays out.
            if (isJpeg(rows.raw(FotoMini))) {
                generation.write(thumbnailName(id), rows.raw(FotoMini));
                e.thumbnail = true;
            }
            PageWriter::Individual ind{
                &e,   rows.text(Otec), rows.text(Matka), rows.text(Popis), rows.integer(Zivy) == 1,
                false};
            if (isJpeg(rows.raw(Foto))) {
                generation.write(photoName(id), rows.raw(Foto));
                ind.photo = true;
            }
            generation.write(pageName(id), pages.page(ind));
            if (++done % 64 == 0 && progress && !progress(done, total))
                return false;
        }
        if (progress && !progress(done, total))
            return false;
    }
    generation.finish();

    writeFile(indexPath, indexPage(entries, generation.name(), charset, title));
    generation.keep();
    removeOldGenerations(folder, generation.name());
    return true;
}

} // namespace kalvenor::website
