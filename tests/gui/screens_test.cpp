// The information screens: the About box.
#include "app/program.h"
#include "register/main.h"
#include "screens/about.h"
#include "screens/version.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/widgettree.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the URLs the program hands to the desktop, so no mail program starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(u"mailto"_s, this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(u"mailto"_s); }
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

} // namespace

TEST(Version, FourNumbersJoinedByPoints)
{
    const std::pair<QString, QString> cases[] = {
        {u"0.1.0"_s, u"0.1.0.0"_s},
        {u"1.0.0.4"_s, u"1.0.0.4"_s},
        {u"2"_s, u"2.0.0.0"_s},
        {u"01.002.0.7"_s, u"1.2.0.7"_s},
        {u""_s, u""_s},
    };
    for (const auto& [given, shown] : cases)
        EXPECT_EQ(screens::versionText(given), shown) << given.toStdString();
}

TEST(AboutBox, ShowsTheVersionAndStartsAnEmail)
{
    TestDatabase db;
    UrlCatcher urls;
    int openings = 0;
    runLoggedIn(db, [&] {
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(0, [&] {
                QWidget* box = program()->aboutBox();
                ++openings;
                EXPECT_TRUE(box->isVisible());
                EXPECT_EQ(ctl<QLabel>(box, "Label5")->text(), screens::programVersion());
                if (openings == 1) {
                    expectTree(box, u"about"_s);
                    QTest::mouseClick(ctl<QLabel>(box, "Label7"), Qt::LeftButton);
                    QTest::keyClick(box, Qt::Key_Escape); // "OK" is the cancel button
                } else {
                    ctl<QLabel>(box, "Label7")->setFocus();
                    QTest::keyClick(ctl<QLabel>(box, "Label7"), Qt::Key_Return);
                    QTest::keyClick(ctl<QPushButton>(box, "BitBtn1"), Qt::Key_Return);
                }
            });
            ctl<QAction>(&mainWindow(), "Oprograme1")->trigger();
            EXPECT_FALSE(program()->aboutBox()->isVisible());
        }
    });
    EXPECT_EQ(openings, 2);
    const QString mail = u"mailto:"_s + TAboutBox::developerAddress() + u"?subject=Kalvenor"_s;
    EXPECT_EQ(urls.opened, (QStringList{mail, mail}));
    EXPECT_TRUE(TAboutBox::developerAddress().endsWith(u"@example.org"_s));
}

#include "screens_test.moc"
