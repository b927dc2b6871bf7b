/*
 * Keeps a report definition file's path and, while open, a working definition that the setters
 * write into. open reads the file on every call but parses it only when the path or bytes differ
 * from the cached parse. After close and open, the working definition therefore starts again from
 * the file's unwritten content. Lookups resolve a "Report.Page" name to a page and then to a
 * component on it, throwing DefinitionError through missing when either is absent.
 */
#include "reports/engine/project.h"

#include "reports/engine/definition.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kalvenor::engine {

void Project::setFile(const QString& path)
{
    file_ = path;
}

void Project::open()
{
    // An open project keeps its working definition, with everything written into it, until close.
    if (definition_)
        return;
    const QByteArray bytes = readDefinitionFile(file_);
    // Writes go to definition_ and never to parsed_, so parsed_ can be reused as long as the path
    // and bytes match.
    if (!parsed_ || parsedFile_ != file_ || parsedBytes_ != bytes) {
        // Cleared first: if parsing throws, parsed_ stays empty and the next open parses again
        // rather than reusing a parse of other bytes.
        parsed_.reset();
        parsed_ = parseDefinition(bytes, file_);
        parsedFile_ = file_;
        parsedBytes_ = bytes;
    }
    definition_ = parsed_;
}

void Project::close()
{
    definition_.reset();
}

void Project::missing(const QString& what) const
{
    throw DefinitionError(u"V súbore zostavy "_s + QDir::toNativeSeparators(file_) + u" chýba "_s +
                          what + u'.');
}

Page& Project::page(QStringView fullName)
{
    open();
    // For "Report1.Page1" the report is "Report1" and the page is "Page1". A name without a dot
    // finds its report but no page, and is reported as a missing page.
    const qsizetype dot = fullName.indexOf(u'.');
    const QStringView reportName = dot < 0 ? fullName : fullName.first(dot);
    Report* report = definition_->report(reportName);
    if (!report)
        missing(u"zostava "_s + reportName.toString());
    Page* p = dot < 0 ? nullptr : report->page(fullName.mid(dot + 1));
    if (!p)
        missing(u"strana "_s + fullName.toString());
    return *p;
}

Component& Project::component(QStringView pageName, QStringView name)
{
    Page& p = page(pageName);
    Component* c = p.find(name);
    if (!c)
        missing(u"komponent "_s + name.toString() + u" na strane "_s + pageName.toString());
    return *c;
}

void Project::setText(QStringView pageName, QStringView name, const QString& text,
                      const QColor& colour)
{
    Component& c = component(pageName, name);
    if (c.kind != Kind::Text && c.kind != Kind::Label && c.kind != Kind::Memo)
        missing(u"text "_s + name.toString() + u" (komponent tohto mena nie je text)"_s);
    c.text = text;
    c.color = colour;
}

void Project::setMemo(QStringView pageName, QStringView name, const QStringList& lines,
                      const QColor& colour)
{
    Component& c = component(pageName, name);
    if (c.kind != Kind::Memo)
        missing(u"memo "_s + name.toString() + u" (komponent tohto mena nie je memo)"_s);
    c.text = memoText(lines);
    c.color = colour;
}

void Project::setPicture(QStringView pageName, QStringView name, const QImage& picture, QSize size)
{
    Component& c = component(pageName, name);
    if (c.kind != Kind::Picture)
        missing(u"obrázok "_s + name.toString() + u" (komponent tohto mena nie je obrázok)"_s);
    c.picture = picture;
    c.pictureSize = size;
}

const Report& Project::runReport()
{
    open();
    Report& report = definition_->reports.front();
    for (Page& page : report.pages)
        settle(page);
    return report;
}

bool Project::has(QStringView pageName, QStringView name)
{
    return page(pageName).find(name) != nullptr;
}

QStringList memoLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    // CR LF is replaced first, so that it becomes one break and not two.
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // A break at the very end ends the last line; it starts none.
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString memoText(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + u"\r\n"_s;
    return text;
}

} // namespace kalvenor::engine
