#include "data/savefile.h"

#include "data/error.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kalvenor {

SaveFile::SaveFile(const QString& path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly))
        fail(file_.errorString());
}

void SaveFile::write(QByteArrayView bytes)
{
    if (file_.write(bytes.data(), bytes.size()) != bytes.size())
        fail(file_.errorString());
}

void SaveFile::commit()
{
    if (!file_.commit())
        fail(file_.errorString());
}

void SaveFile::fail(const QString& what)
{
    const QString name = QDir::toNativeSeparators(file_.fileName());
    file_.cancelWriting();
    throw FileError(u"Súbor "_s + name + u" sa nedá zapísať: "_s + what);
}

void writeFile(const QString& path, QByteArrayView bytes)
{
    SaveFile f(path);
    f.write(bytes);
    f.commit();
}

} // namespace kalvenor
