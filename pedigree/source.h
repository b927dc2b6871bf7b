#pragma once

#include "pedigree/pedigree.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace kalvenor {

class Connection;

namespace pedigree {

// What the register looked like when its pedigree was read: enough to tell
// cheaply whether another workstation (or this one) changed it since.
struct Stamp {
    qint64 count = -1, largestId = -1, sexes = -1, latestRecord = -1;
    bool operator==(const Stamp&) const = default;
    static Stamp of(Connection& connection);
};

// The register's pedigree for the whole program. It is read on a worker
// thread with a connection of its own, so no window waits for it; it is read
// again when the register changed, and this workstation's own new individuals
// are added in place.
class Source : public QObject {
    Q_OBJECT
public:
    explicit Source(QObject* parent = nullptr);
    // Stops a load under way and waits for its thread.
    ~Source() override;

    // Starts reading the pedigree through a connection like `like`; a load
    // under way is stopped first.
    void load(const Connection& like);
    // Reads it again when the register changed since it was read.
    void refreshIfChanged(Connection& connection);
    // After a new individual was stored on this workstation: added in place
    // when nobody names its number yet, otherwise read again.
    void added(Connection& connection, int id);
    // After any other change of individuals on this workstation.
    void changedHere(Connection& connection);

    // The pedigree, or null until the first load ends. A later load replaces
    // it: a long piece of work that lets events in holds it with shared().
    const Pedigree* pedigree() const { return pedigree_.get(); }
    std::shared_ptr<const Pedigree> shared() const { return pedigree_; }
    // Until the load's result is taken on the window's thread.
    bool loading() const { return loading_; }
    // Why the last load failed (empty when it did not).
    const QString& failure() const { return failure_; }

    // The server refused the worker a connection of its own (too many
    // connections for the account, say): the window reads it itself then.
    bool connectRefused() const { return connectRefused_; }
    // Reads the pedigree on this thread, through the window's connection,
    // asking `stop` between rows; false when stopped.
    bool loadHere(Connection& connection, const Stop& stop);

    // "Rodokmeň sa načítava…" and its kin: a line for a window meanwhile.
    static QString loadingText();

Q_SIGNALS:
    // A load ended (with a pedigree or a failure), or the pedigree changed in place.
    void changed();

private:
    void stopWorker();
    void finished(std::unique_ptr<Pedigree> pedigree, Stamp stamp, QString failure);

    std::shared_ptr<Pedigree> pedigree_;
    Stamp stamp_;
    std::uint64_t generation_ = 0; // of the latest load
    QString failure_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool loading_ = false;
    bool connectRefused_ = false;
};

} // namespace pedigree
} // namespace kalvenor
