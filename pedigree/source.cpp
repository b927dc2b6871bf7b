#include "pedigree/source.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"

#include <mysql.h>

using namespace Qt::StringLiterals;

namespace kalvenor::pedigree {

Stamp Stamp::of(Connection& connection)
{
    Query q(connection);
    q.add(u"select count(*),coalesce(max(id_jedinec),0),coalesce(sum(pohlavie),0),"
          u"(select coalesce(max(id_log),0) from log) from kalvenor");
    q.open();
    return {q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
}

Source::Source(QObject* parent) : QObject(parent) {}

Source::~Source()
{
    stopWorker();
}

QString Source::loadingText()
{
    return u"Rodokmeň sa načítava…"_s;
}

void Source::stopWorker()
{
    if (!worker_.joinable())
        return;
    cancel_ = true;
    worker_.join();
    cancel_ = false;
    loading_ = false;
}

void Source::load(const Connection& like)
{
    stopWorker();
    loading_ = true;
    // A result of an earlier load may still wait in the queue: it is dropped.
    const std::uint64_t generation = ++generation_;
    // The worker gets the settings, never the window's connection.
    const ConnectParams params = like.params();
    const std::chrono::milliseconds idle = like.idleCheckLimit();
    worker_ = std::thread([this, params, idle, generation] {
        auto pedigree = std::make_shared<std::unique_ptr<Pedigree>>();
        Stamp stamp;
        QString failure;
        bool refused = false;
        {
            Connection connection;
            try {
                connection.setIdleCheckAfter(idle);
                refused = true;
                connection.connect(params);
                refused = false;
                // The stamp first: a change after it makes the next check read again.
                stamp = Stamp::of(connection);
                *pedigree = Pedigree::load(connection, [this] { return cancel_.load(); });
            } catch (const Error& e) {
                failure = e.userMessage();
            } catch (const std::exception& e) {
                failure = QString::fromLocal8Bit(e.what());
                refused = false;
            }
        }
        mysql_thread_end();
        if (cancel_)
            return;
        // Back on the window's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, pedigree, stamp, failure, refused, generation] {
                if (generation != generation_)
                    return;
                connectRefused_ = refused;
                finished(std::move(*pedigree), stamp, failure);
            },
            Qt::QueuedConnection);
    });
}

void Source::finished(std::unique_ptr<Pedigree> pedigree, Stamp stamp, QString failure)
{
    if (worker_.joinable())
        worker_.join();
    loading_ = false;
    if (pedigree) {
        pedigree_ = std::shared_ptr<Pedigree>(std::move(pedigree));
        stamp_ = stamp;
        failure_.clear();
    } else {
        failure_ = failure.isEmpty() ? u"Rodokmeň sa nepodarilo načítať."_s : failure;
    }
    Q_EMIT changed();
}

bool Source::loadHere(Connection& connection, const Stop& stop)
{
    stopWorker();
    ++generation_;
    connectRefused_ = false;
    const Stamp stamp = Stamp::of(connection);
    std::unique_ptr<Pedigree> pedigree = Pedigree::load(connection, stop);
    if (!pedigree)
        return false;
    finished(std::move(pedigree), stamp, {});
    return true;
}

void Source::refreshIfChanged(Connection& connection)
{
    if (loading())
        return;
    if (!pedigree_ || Stamp::of(connection) != stamp_)
        load(connection);
}

void Source::added(Connection& connection, int id)
{
    if (!loading() && pedigree_ && pedigree_->addNew(connection, id)) {
        stamp_ = Stamp::of(connection);
        Q_EMIT changed();
        return;
    }
    load(connection);
}

void Source::changedHere(Connection& connection)
{
    load(connection);
}

} // namespace kalvenor::pedigree
