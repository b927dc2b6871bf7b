// The information screens: the About box.
#include "app/program.h"
#include "register/main.h"
#include "screens/about.h"
#include "screens/version.h"
#include "screens/webdesign.h"
#include "ui/colorbox.h"
#include "ui/translation.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"
#include "support/widgettree.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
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
    // Registers this object's open slot for the mailto scheme, so a mailto URL given to the
    // desktop lands here instead of in a mail program. The destructor removes the handler, so
    // later URLs are not sent to a destroyed object.
    UrlCatcher() { QDesktopServices::setUrlHandler(u"mailto"_s, this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(u"mailto"_s); }
    // Every URL received, in the order it came.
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
            // The single-shot callback runs inside the event loop the menu action enters while the
            // box is open, so the box can be checked and closed from there.
            QTimer::singleShot(0, [&] {
                QWidget* box = program()->aboutBox();
                ++openings;
                EXPECT_TRUE(box->isVisible());
                EXPECT_EQ(ctl<QLabel>(box, "Label5")->text(), screens::programVersion());
                // The first opening uses the mouse on Label7 and then Escape; the second uses
                // Return on the focused Label7 and then on BitBtn1. Both ways must start an email
                // and close the box.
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
            // The box must be closed by the time the action returns.
            EXPECT_FALSE(program()->aboutBox()->isVisible());
        }
    });
    EXPECT_EQ(openings, 2);
    const QString mail = u"mailto:"_s + TAboutBox::developerAddress() + u"?subject=Kalvenor"_s;
    // One identical mailto, with its subject, for each opening.
    EXPECT_EQ(urls.opened, (QStringList{mail, mail}));
    EXPECT_TRUE(TAboutBox::developerAddress().endsWith(u"@example.org"_s));
}

TEST(Webdesign, EntriesLastForTheRunAndTheFontPreviews)
{
    TestDatabase db;
    int openings = 0;
    runLoggedIn(db, [&] {
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(0, [&] {
                QWidget* w = program()->webdesign();
                ++openings;
                // The first opening sets the fields; the second checks they kept their values
                // after the window was closed in the same run.
                if (openings == 1) {
                    expectTree(w, u"webdesign"_s);
                    EXPECT_EQ(ctl<QComboBox>(w, "ComboBox1")->currentIndex(), -1);
                    ctl<QComboBox>(w, "ComboBox1")->setCurrentIndex(3);
                    typeText(ctl<QLineEdit>(w, "Edit1"), u"Chovateľská stanica \"Zlatá\""_s);
                    static_cast<ColorBox*>(ctl<QComboBox>(w, "ColorBox2"))
                        ->setColor(colortext::WinColor(0x800000));
                    QComboBox* font = ctl<QComboBox>(w, "ComboBox2");
                    // An unknown font name typed in raises no message, which the empty list at the
                    // end confirms.
                    font->setEditText(u"Žiadne také písmo"_s); // no message
                    // Choosing a real font previews it at once, on the window and on the text
                    // field.
                    font->setCurrentIndex(font->findText(u"Courier New"_s));
                    EXPECT_EQ(w->font().family(), u"Courier New"_s);
                    EXPECT_EQ(ctl<QLineEdit>(w, "Edit1")->font().family(), u"Courier New"_s);
                    QTest::keyClick(ctl<QLineEdit>(w, "Edit1"), Qt::Key_Escape);
                    EXPECT_TRUE(w->isVisible()); // no buttons: only the close box closes it
                } else {
                    // Index 3 chosen earlier must still be selected, with its caption.
                    EXPECT_EQ(ctl<QComboBox>(w, "ComboBox1")->currentText(), u"WINDWOS-1250"_s);
                    EXPECT_EQ(ctl<QLineEdit>(w, "Edit1")->text(),
                              u"Chovateľská stanica \"Zlatá\""_s);
                    EXPECT_EQ(static_cast<ColorBox*>(ctl<QComboBox>(w, "ColorBox2"))->color(),
                              colortext::WinColor(0x800000));
                    EXPECT_EQ(w->font().family(), u"Courier New"_s);
                }
                w->close();
            });
            ctl<QAction>(&mainWindow(), "Webdesign1")->trigger();
        }
    });
    EXPECT_EQ(openings, 2);
    EXPECT_TRUE(ui::testing::messages().isEmpty());
}

#include "screens_test.moc"

// Qt's standard buttons in Qt's own dialogs carry Slovak captions.
TEST(StandardButtons, SpeakSlovak)
{
    // The translator is installed before the button box is made, so its captions are taken from
    // it, and it is removed afterwards so other tests keep the default texts.
    ui::StandardButtonTexts texts;
    QCoreApplication::installTranslator(&texts);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No | QDialogButtonBox::Save);
    const std::pair<QDialogButtonBox::StandardButton, QString> expected[] = {
        {QDialogButtonBox::Ok, u"OK"_s},       {QDialogButtonBox::Cancel, u"Zrušiť"_s},
        {QDialogButtonBox::Yes, u"&Áno"_s},    {QDialogButtonBox::No, u"&Nie"_s},
        {QDialogButtonBox::Save, u"Uložiť"_s},
    };
    for (const auto& [button, caption] : expected)
        EXPECT_EQ(box.button(button)->text(), caption) << caption.toStdString();
    QCoreApplication::removeTranslator(&texts);
    // Other texts are left to the other translations.
    EXPECT_TRUE(texts.translate("QFileDialog", "Cancel").isEmpty());
}
