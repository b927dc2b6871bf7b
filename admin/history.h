#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <vector>

namespace kalvenor {

class Connection;

namespace history {

// A user's audit records as the server sent them: the code page 1250 bytes
// of every time and action text in one block, turned into text only when
// shown. A long history costs one copy of its bytes, not two strings a row.
class Records {
public:
    qsizetype size() const { return qsizetype(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // The time and the action text of record i, as bytes and as text.
    QByteArrayView casBytes(qsizetype i) const;
    QByteArrayView akciaBytes(qsizetype i) const;
    QString cas(qsizetype i) const;
    QString akcia(qsizetype i) const;

    void append(QByteArrayView cas, QByteArrayView akcia);
    void reserve(qsizetype records, qsizetype bytes);

private:
    struct Entry {
        qsizetype start; // of the time; the action follows it
        quint32 casLength;
        quint32 akciaLength;
    };
    QByteArray bytes_;
    std::vector<Entry> entries_;
};

// The user's audit records in the order the server returns them (no order is
// asked for).
Records load(Connection& connection, int userId);

// The records as the list "akcie" shows them: "Čas" and "Operácia".
class Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Model(QObject* parent = nullptr);
    void setRecords(Records records);
    const Records& records() const { return records_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Records records_;
};

// The save dialog's one filter ("TextFile", "*.txt").
QString fileFilter();
// The file name the save dialog proposes for a user's history: the display
// name with every character that cannot stand in a file name replaced by "_",
// and ".txt".
QString proposedName(const QString& displayName);
// The chosen name with ".txt" appended unless it ends so (in any letter case).
QString withTxt(const QString& chosen);
// Asked before a file of the name with ".txt" appended is replaced.
QString replaceQuestion(const QString& path);

// The file's bytes: one line per record, top to bottom, the time padded with
// blanks to 20 characters (a longer one stays whole), "|", the action, CR LF.
// The texts' bytes are code page 1250 as the server sent them; no byte-order
// mark. No records give no bytes.
QByteArray fileBytes(const Records& records);

} // namespace history
} // namespace kalvenor
