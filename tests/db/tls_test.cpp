// Encrypted connections: the run's server takes TLS with a certificate from
// the run's own authority, issued for 127.0.0.1 (scripts/tls-certs), and the
// program's account requires it (REQUIRE SSL).
#include "data/connection.h"
#include "data/dberror.h"
#include "data/query.h"
#include "session/session.h"

#include "support/testserver.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

const QString kNotVerified = u"Server sa nepodarilo overiť: jeho certifikát nevydala dôveryhodná "
                             u"autorita alebo nepatrí tomuto menu."_s;

// A database whose program account connects only encrypted.
class TlsDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(db.server().tlsCa.isEmpty()) << "the run's server takes no TLS";
        db.admin().exec(Sql(u"ALTER USER ") << sq(db.account()) << u"@'127.0.0.1' REQUIRE SSL");
    }
    QString certs() const { return QFileInfo(db.server().tlsCa).absolutePath(); }
    // The session's cipher as the server sees it.
    static QString serverCipher(Connection& c)
    {
        Query q(c);
        q.add(u"show session status like 'Ssl_cipher'");
        q.open();
        return q.text(1);
    }
    // How a refused connection reads to the user.
    static QString refusal(const ConnectParams& p)
    {
        Connection c;
        try {
            c.connect(p);
        } catch (const DbError& e) {
            EXPECT_FALSE(c.isConnected());
            return e.userMessage();
        }
        ADD_FAILURE() << "connected; cipher \"" << c.tlsCipher().toStdString() << "\"";
        return {};
    }

    TestDatabase db;
};

// Sets an environment variable for one scope.
struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QString& value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, QFile::encodeName(value));
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

TEST_F(TlsDatabase, TheRightAuthorityFileConnectsEncrypted)
{
    Connection c;
    c.connect(tlsParams(db));
    EXPECT_FALSE(c.tlsCipher().isEmpty());
    EXPECT_FALSE(serverCipher(c).isEmpty());
    EXPECT_EQ(serverCipher(c), c.tlsCipher());
}

TEST_F(TlsDatabase, WithoutAFileTheSystemsAuthoritiesCount)
{
    // SSL_CERT_FILE stands for the system's store of authorities.
    ScopedEnv store("SSL_CERT_FILE", db.server().tlsCa);
    ConnectParams p = tlsParams(db);
    p.tlsCa.clear();
    Connection c;
    c.connect(p);
    EXPECT_FALSE(serverCipher(c).isEmpty());
}

TEST_F(TlsDatabase, AnotherAuthorityIsRefused)
{
    ConnectParams p = tlsParams(db);
    p.tlsCa = certs() + u"/other-ca.pem"_s;
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(kNotVerified + u"\n\n"_s)) << text.toStdString();
    EXPECT_GT(text.size(), kNotVerified.size() + 2) << "the library's text below";
}

TEST_F(TlsDatabase, WithoutAFileAnUnknownAuthorityIsRefused)
{
    // The system's store without the run's authority.
    ScopedEnv store("SSL_CERT_FILE", certs() + u"/other-ca.pem"_s);
    ConnectParams p = tlsParams(db);
    p.tlsCa.clear();
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(kNotVerified)) << text.toStdString();
}

TEST_F(TlsDatabase, ACertificateForAnotherHostNameIsRefused)
{
    // The certificate names 127.0.0.1 only; reached as "localhost" it belongs
    // to another name, though its authority is the right one.
    ConnectParams p = tlsParams(db);
    p.host = u"localhost"_s;
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(kNotVerified)) << text.toStdString();
}

TEST_F(TlsDatabase, TlsOffIsRefusedByAnAccountThatRequiresIt)
{
    ConnectParams p = db.params();
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(u"Databáza odmietla prístup."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Šifrované spojenie (TLS)"_s)) << text.toStdString();
    // The same account with TLS gets in.
    Connection c;
    c.connect(tlsParams(db));
    EXPECT_FALSE(serverCipher(c).isEmpty());
}

TEST_F(TlsDatabase, AServerWithoutTlsIsRefusedNotUsedUnencrypted)
{
    TestDatabase plain(modesServer());
    ASSERT_TRUE(plain.server().tlsCa.isEmpty());
    ConnectParams p = plain.params();
    p.tls = true;
    p.tlsCa = db.server().tlsCa;
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(u"Server nepodporuje šifrované spojenie (TLS)."_s))
        << text.toStdString();
}

TEST_F(TlsDatabase, EveryServerOfAListIsVerified)
{
    // A node that cannot be verified (another name) and one without TLS are
    // passed over; the verified one is used, encrypted.
    TestDatabase plain(modesServer());
    ConnectParams p = tlsParams(db);
    p.host = u"localhost"_s;
    p.others = {{u"127.0.0.1"_s, plain.server().port}, {u"127.0.0.1"_s, db.server().port}};
    Connection c;
    c.connect(p);
    EXPECT_FALSE(serverCipher(c).isEmpty());
    Query port(c);
    port.add(u"select @@port");
    port.open();
    EXPECT_EQ(port.integer(0), qint64(db.server().port));
    // No node verified: the first one's refusal is what the user reads.
    p.others = {{u"127.0.0.1"_s, plain.server().port}};
    EXPECT_TRUE(refusal(p).startsWith(kNotVerified));
}

TEST_F(TlsDatabase, TheSessionKeepsWhyItsConnectionFailed)
{
    Session s;
    ConnectParams p = tlsParams(db);
    p.tlsCa = certs() + u"/other-ca.pem"_s;
    s.spoj(p);
    EXPECT_TRUE(s.connectFailed);
    EXPECT_TRUE(s.connectError.startsWith(kNotVerified)) << s.connectError.toStdString();
    // A statement on the connection that never opened reports the same.
    try {
        Query q(s.connection());
        q.add(u"select 1");
        q.open();
        ADD_FAILURE() << "a statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.userMessage(), s.connectError);
    }
    s.spoj(tlsParams(db));
    EXPECT_FALSE(s.connectFailed);
    EXPECT_TRUE(s.connectError.isEmpty());
}

TEST_F(TlsDatabase, AnAuthorityFileThatCannotBeReadIsSaidSo)
{
    ConnectParams p = tlsParams(db);
    p.tlsCa = certs() + u"/missing-ca.pem"_s;
    const QString text = refusal(p);
    EXPECT_TRUE(text.startsWith(u"Súbor certifikačnej autority sa nedá prečítať."_s))
        << text.toStdString();
}
