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
    stop();
}

QString Source::loadingText()
{
    return u"Rodokmeň sa načítava…"_s;
}

void Source::stop()
{
    if (!worker_.joinable())
        return;
    cancel_ = true;
    worker_.join();
    cancel_ = false;
}

void Source::load(const Connection& like)
{
    stop();
    done_ = false;
    // The worker gets the settings, never the window's connection.
    const ConnectParams params = like.params();
    const std::chrono::milliseconds idle = like.idleCheckLimit();
    worker_ = std::thread([this, params, idle] {
        auto pedigree = std::make_shared<std::unique_ptr<Pedigree>>();
        Stamp stamp;
        QString failure;
        {
            Connection connection;
            try {
                connection.setIdleCheckAfter(idle);
                connection.connect(params);
                // The stamp first: a change after it makes the next check read again.
                stamp = Stamp::of(connection);
                *pedigree = Pedigree::load(connection, &cancel_);
            } catch (const Error& e) {
                failure = e.userMessage();
            } catch (const std::exception& e) {
                failure = QString::fromLocal8Bit(e.what());
            }
        }
        mysql_thread_end();
        if (cancel_)
            return;
        done_ = true;
        // Back on the window's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, pedigree, stamp, failure] { finished(std::move(*pedigree), stamp, failure); },
            Qt::QueuedConnection);
    });
}

void Source::finished(std::unique_ptr<Pedigree> pedigree, Stamp stamp, QString failure)
{
    if (worker_.joinable())
        worker_.join();
    if (pedigree) {
        pedigree_ = std::move(pedigree);
        stamp_ = stamp;
        failure_.clear();
    } else {
        failure_ = failure.isEmpty() ? u"Rodokmeň sa nepodarilo načítať."_s : failure;
    }
    Q_EMIT changed();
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
