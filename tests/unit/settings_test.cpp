/*
 * Tests the stored settings and the web design entries. It covers what a first read creates, how
 * values round-trip (scrambled bytes, TLS options and colours among them), and how files written
 * by hand or by the older program read. The fixture points XDG_CONFIG_HOME at a scratch folder
 * before each test. Tests then write raw INI text or QSettings values at settings::location() to
 * set up what read must cope with.
 */
#include "session/scramble.h"
#include "session/settings.h"
#include "session/webdesign.h"

#include "support/testserver.h"

#include "data/cp1250.h"

#include "support/printing.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace Qt::StringLiterals;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = test::scratchDir(u"config"_s);
        // Set in SetUp so it is in place before the test body makes any settings call.
        qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
    }
};

TEST_F(SettingsTest, FirstReadCreatesAnEmptyStoreReadableByTheUserAlone)
{
    // Reading with no store yet returns every field empty and cp unset, and leaves a file behind
    // at settings::location().
    const StoredSettings s = settings::read();
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_TRUE(s.databaza.isEmpty());
    EXPECT_TRUE(s.meno.isEmpty());
    EXPECT_TRUE(s.heslo.isEmpty());
    EXPECT_FALSE(s.cp.has_value());
    const QString path = settings::location();
    ASSERT_TRUE(QFileInfo::exists(path));
    // No read or write bit for group or others may be set.
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SettingsTest, ScrambledValuesWithByteZeroReadBackExactly)
{
    StoredSettings s;
    s.server = u"127.0.0.1:3307"_s;
    s.databaza = u"chov_ľščť"_s;
    s.meno = scramble::encrypt("kalvenor", scramble::kUserKey);
    s.heslo = scramble::encrypt("heslo", scramble::kPasswordKey); // holds a 0 byte
    // Guards the point of the test: without a zero byte in the scrambled password, the round trip
    // below would not cover one.
    ASSERT_TRUE(s.heslo.contains('\0'));
    s.cp = true;
    settings::write(s);

    const StoredSettings r = settings::read();
    EXPECT_EQ(r.server, s.server);
    EXPECT_EQ(r.databaza, s.databaza);
    EXPECT_EQ(r.meno, s.meno);
    EXPECT_EQ(r.heslo, s.heslo);
    EXPECT_EQ(r.cp, std::optional<bool>(true));
    // Decrypting what was read gives back the clear password, so no byte was altered on the way.
    EXPECT_EQ(scramble::decrypt(r.heslo, scramble::kPasswordKey), QByteArray("heslo"));
    EXPECT_EQ(QFile::permissions(settings::location()) & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST_F(SettingsTest, TlsAndItsAuthorityFileReadBack)
{
    StoredSettings s;
    s.server = u"db.klub.sk"_s;
    s.tls = true;
    s.tlsCa = u"/etc/kalvenor/klub ca ľš.pem"_s;
    settings::write(s);
    const StoredSettings r = settings::read();
    EXPECT_TRUE(r.tls);
    EXPECT_EQ(r.tlsCa, s.tlsCa);
    // Writing false and an empty path must clear both, not leave the earlier values in the store.
    s.tls = false;
    s.tlsCa.clear();
    settings::write(s);
    EXPECT_FALSE(settings::read().tls);
    EXPECT_TRUE(settings::read().tlsCa.isEmpty());
}

TEST_F(SettingsTest, SettingsWithoutTlsReadAsUnencrypted)
{
    // As the settings of every earlier version of the program.
    settings::read();
    // The read before this creates the store, so settings::location() names an existing file to
    // overwrite.
    QFile f(settings::location());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file with no tls or tlsCa keys at all; cp=0 is an integer, unlike the next test's cp=true.
    f.write("[General]\nserver=x\ndatabaza=kalvenor\nmeno=\nheslo=\ncp=0\n");
    f.close();
    const StoredSettings r = settings::read();
    EXPECT_EQ(r.server, u"x"_s);
    EXPECT_FALSE(r.tls);
    EXPECT_TRUE(r.tlsCa.isEmpty());
}

TEST_F(SettingsTest, CpThatIsNotAnIntegerReadsAsMissing)
{
    settings::read();
    QFile f(settings::location());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // cp holds text rather than a number; the test expects cp unset while server still reads.
    f.write("[General]\nserver=x\ncp=true\n");
    f.close();
    const StoredSettings r = settings::read();
    EXPECT_EQ(r.server, u"x"_s);
    EXPECT_FALSE(r.cp.has_value());
}

TEST_F(SettingsTest, ScrambledTextOfTheOlderProgramReadsAsCodePageBytes)
{
    // The older program stored the scrambled bytes as registry strings through
    // the code page 1250 API; they come back as the characters of those bytes.
    settings::read();
    QSettings raw(settings::location(), QSettings::IniFormat);
    raw.setValue(u"meno"_s, u"\u0158\u0160a\u0081\u00A0"_s); // bytes D8 8A 61 81 A0
    const QByteArray heslo = scramble::encrypt("tajn\xE9", scramble::kPasswordKey);
    QString asText;
    for (char b : heslo) {
        const QString c = cp1250::decode(QByteArrayView(&b, 1));
        asText += c == u"\uFFFD"_s ? QString(QChar(char16_t(uchar(b)))) : c;
    }
    raw.setValue(u"heslo"_s, asText);
    // sync writes the raw values out before settings::read opens the file.
    raw.sync();
    const StoredSettings r = settings::read();
    EXPECT_EQ(r.meno, QByteArray("\xD8\x8A\x61\x81\xA0"));
    EXPECT_EQ(r.heslo, heslo);
    EXPECT_EQ(scramble::decrypt(r.heslo, scramble::kPasswordKey), QByteArray("tajn\xE9"));
}

TEST_F(SettingsTest, WebdesignEntriesReadBackAndLeaveTheConnectionAlone)
{
    StoredSettings connection;
    connection.server = u"db.example.org"_s;
    settings::write(connection);

    // Nothing stored yet: nothing chosen.
    EXPECT_EQ(webdesign::read(), WebDesign());

    WebDesign d;
    d.encoding = u"WINDWOS-1250"_s;
    d.title = u"Chovateľská stanica „Ťava“"_s;
    d.font = u"Times New Roman"_s;
    d.colors[0] = colortext::WinColor(0x00E0F0FF);
    d.colors[3] = colortext::WinColor(0xFF00000D); // a system colour
    webdesign::write(d);
    // The web design reads back whole, and writing it must not change the connection settings
    // written before.
    EXPECT_EQ(webdesign::read(), d);
    EXPECT_EQ(settings::read().server, connection.server);

    // A colour set back to unset is gone from the store; a value that is no
    // colour reads as unset.
    d.colors[0].reset();
    webdesign::write(d);
    EXPECT_EQ(webdesign::read(), d);
    {
        // The block ends this QSettings before the next read, and its destructor writes the value
        // out.
        QSettings raw(settings::location(), QSettings::IniFormat);
        raw.setValue(u"webdesign/farba2"_s, u"nie je farba"_s);
    }
    EXPECT_EQ(webdesign::read(), d);
}
