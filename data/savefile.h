#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace kalvenor {

// Every file the program writes goes through here: the new content replaces
// the file only when all of it was written; on failure the earlier file stays
// intact and a FileError names the file.
class SaveFile {
public:
    explicit SaveFile(const QString& path);
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString& what);
    QSaveFile file_;
};

// Writes the whole file at once.
void writeFile(const QString& path, QByteArrayView bytes);

} // namespace kalvenor
