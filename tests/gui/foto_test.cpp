// Photos in both places: the photo window "Foto" and the editor's photo page,
// with real picture files; and the automatic sex assignment from the menu.
#include "app/program.h"
#include "data/query.h"
#include "picture/jpeg.h"
#include "register/foto.h"
#include "register/individual.h"
#include "register/jedinec.h"
#include "register/listmodel.h"
#include "register/main.h"
#include "register/pictureview.h"
#include "session/session.h"
#include "ui/ui.h"

#include "support/fixtures.h"
#include "support/gui.h"
#include "support/printing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace kalvenor;
using namespace kalvenor::test;
using namespace Qt::StringLiterals;

namespace {

// A picture with something in each quarter, so a wrong scaling would show.
QImage pattern(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QPainter p(&img);
    p.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::darkRed);
    return img;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A picture file: JPEG data, or a bitmap when the name ends in bmp.
QString pictureFile(const QString& dir, const QString& name, QSize size)
{
    const QString path = dir + u'/' + name;
    if (name.right(3).toUpper() == u"BMP"_s)
        pattern(size.width(), size.height()).save(path, "BMP");
    else
        writeBytes(path, jpeg::encode(pattern(size.width(), size.height())));
    return path;
}

bool isBaselineJpeg(const QByteArray& data)
{
    return data.startsWith("\xFF\xD8") && data.contains("\xFF\xC0");
}

struct Stored {
    bool fotoNull = true, miniNull = true;
    QByteArray foto, mini;
};

Stored stored(TestDatabase& db, const QString& cislo)
{
    Query q(db.admin());
    q.add(Sql(u"select foto,foto_mini from kalvenor where cislo = ") << sq(cislo));
    q.open();
    return {q.isNull(0), q.isNull(1), q.blob(0), q.blob(1)};
}

void storePhoto(TestDatabase& db, const QString& cislo, const QByteArray& foto)
{
    Query q(db.admin());
    q.add(Sql(u"select id_jedinec,foto,foto_mini from kalvenor where cislo = ") << sq(cislo));
    q.open();
    q.setBlob(u"foto", foto);
    q.setBlob(u"foto_mini", QByteArray("mini"));
    q.post();
}

template <class Window>
bool openFrom(const char* command, const QString& cislo, std::function<void(Window*)> step)
{
    return openWindow(command, cislo, [&](QDialog* d) { step(static_cast<Window*>(d)); });
}

bool openFoto(const QString& cislo, std::function<void(TFoto*)> step)
{
    return openFrom<TFoto>("foto1", cislo, std::move(step));
}

bool openEditor(const QString& cislo, std::function<void(Tjedinec*)> step)
{
    return openFrom<Tjedinec>("Button2", cislo, std::move(step));
}

void click(QWidget* window, const char* button)
{
    QPushButton* b = ctl<QPushButton>(window, button);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

const QImage& shown(QWidget* window)
{
    return ctl<PictureView>(window, "Image1")->image();
}

QStringList messages()
{
    return takeMessages();
}

} // namespace

TEST(FotoWindow, StoresThePhotoAndThumbnailScaledFromThePictureAsRead)
{
    TestDatabase db;
    addIndividual(db, {u"A"_s, u"Arno"_s});
    const QString dir = scratchDir(u"sizes"_s);
    struct Case {
        QString file;
        QSize source, photo, thumb;
    };
    const Case cases[] = {
        {u"a.jpg"_s, {4000, 3000}, {800, 600}, {200, 150}},
        {u"b.jpeg"_s, {3000, 4000}, {450, 600}, {112, 150}},
        {u"c.JPG"_s, {1000, 1000}, {600, 600}, {150, 150}}, // a square is not landscape
        {u"d.jpg"_s, {640, 480}, {800, 600}, {200, 150}},   // enlarged
        {u"e.bmp"_s, {1000, 900}, {800, 720}, {200, 180}},
        {u"f.BMP"_s, {30, 20}, {800, 533}, {200, 133}},
        {u"g.Bmp"_s, {480, 640}, {450, 600}, {112, 150}},
    };
    runLoggedIn(db, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            const QString path = pictureFile(dir, c.file, c.source);
            EXPECT_TRUE(openFoto(u"A"_s, [&](TFoto* w) {
                EXPECT_FALSE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
                ui::testing::fileName(path);
                click(w, "BitBtn1");
                // The picture as read, before scaling.
                EXPECT_EQ(shown(w).size(), c.source);
                click(w, "BitBtn2");
                EXPECT_FALSE(w->isVisible());
            }));
            const Stored s = stored(db, u"A"_s);
            EXPECT_TRUE(isBaselineJpeg(s.foto));
            EXPECT_TRUE(isBaselineJpeg(s.mini));
            EXPECT_EQ(jpeg::decode(s.foto).size(), c.photo);
            EXPECT_EQ(jpeg::decode(s.mini).size(), c.thumb);
        }
        EXPECT_TRUE(messages().isEmpty());
        // The list is not reloaded: its has-photo icon changes at the next load.
        EXPECT_EQ(listModel()->row(0).fotka, 0);
    });
    EXPECT_EQ(auditTexts(db), QString());
}

TEST(FotoWindow, OnlyUlozitStoresAndVymazatRemovesAtOnce)
{
    TestDatabase db;
    addIndividual(db, {u"A"_s, u"Arno"_s});
    addIndividual(db, {u"B"_s, u"Bela"_s});
    addIndividual(db, {u"X"_s, u"Xena"_s});
    const QByteArray original = jpeg::encode(pattern(320, 240));
    storePhoto(db, u"A"_s, original);
    storePhoto(db, u"B"_s, original);
    storePhoto(db, u"X"_s, QByteArray("not a picture"));
    const QString dir = scratchDir(u"flows"_s);
    const QString wide = pictureFile(dir, u"wide.jpg"_s, {1000, 900});
    const QString tall = pictureFile(dir, u"tall.jpg"_s, {3000, 4000});
    const QString png = dir + u"/png.jpg"_s; // a PNG file whose name says JPEG
    pattern(50, 40).save(png, "PNG");
    auto unchanged = [&](const QString& cislo) {
        const Stored s = stored(db, cislo);
        EXPECT_EQ(s.foto, original) << cislo.toStdString();
        EXPECT_EQ(s.mini, QByteArray("mini")) << cislo.toStdString();
    };

    runLoggedIn(db, [&] {
        // Opening shows the stored photo with "Uložiť" disabled; a cancelled
        // dialog and a file that cannot be read change nothing.
        openFoto(u"A"_s, [&](TFoto* w) {
            EXPECT_EQ(w->windowTitle(), u"Foto"_s);
            EXPECT_TRUE(w->isModal());
            EXPECT_EQ(shown(w).size(), QSize(320, 240));
            EXPECT_FALSE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
            click(w, "BitBtn1"); // no file chosen
            EXPECT_FALSE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
            ui::testing::fileName(png);
            click(w, "BitBtn1");
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(shown(w).size(), QSize(320, 240));
            EXPECT_FALSE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
            // A picture read, then "Zrušiť": dropped.
            ui::testing::fileName(wide);
            click(w, "BitBtn1");
            EXPECT_TRUE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
            click(w, "BitBtn3");
            EXPECT_FALSE(w->isVisible());
        });
        unchanged(u"A"_s);

        // Escape and the close box drop the waiting pictures too; every
        // opening starts with "Uložiť" disabled and the stored photo.
        for (const bool escape : {true, false}) {
            openFoto(u"A"_s, [&](TFoto* w) {
                EXPECT_EQ(shown(w).size(), QSize(320, 240));
                EXPECT_FALSE(ctl<QPushButton>(w, "BitBtn2")->isEnabled());
                ui::testing::fileName(wide);
                click(w, "BitBtn1");
                if (escape)
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    w->close();
                EXPECT_FALSE(w->isVisible());
            });
            unchanged(u"A"_s);
        }

        // A second "Zmeniť" replaces the waiting pictures; a failing third one
        // keeps them; "Uložiť" stores both columns.
        openFoto(u"A"_s, [&](TFoto* w) {
            ui::testing::fileName(wide);
            click(w, "BitBtn1");
            ui::testing::fileName(tall);
            click(w, "BitBtn1");
            ui::testing::fileName(png);
            click(w, "BitBtn1");
            EXPECT_EQ(messages().size(), 1);
            EXPECT_EQ(shown(w).size(), QSize(3000, 4000));
            click(w, "BitBtn2");
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(jpeg::decode(stored(db, u"A"_s).foto).size(), QSize(450, 600));
        EXPECT_EQ(jpeg::decode(stored(db, u"A"_s).mini).size(), QSize(112, 150));

        // "Vymazať": no question, both columns NULL at once, the window closes.
        openFoto(u"B"_s, [&](TFoto* w) {
            click(w, "BitBtn4");
            EXPECT_FALSE(w->isVisible());
            const Stored s = stored(db, u"B"_s);
            EXPECT_TRUE(s.fotoNull);
            EXPECT_TRUE(s.miniNull);
        });
        EXPECT_TRUE(ui::testing::questions().isEmpty());
        EXPECT_EQ(jpeg::decode(stored(db, u"A"_s).foto).size(), QSize(450, 600));

        // A stored photo that is not JPEG data shows nothing, silently.
        openFoto(u"X"_s, [&](TFoto* w) { EXPECT_TRUE(shown(w).isNull()); });
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(listNumbers(), (QStringList{u"A"_s, u"B"_s, u"X"_s}));
    });
    EXPECT_EQ(auditTexts(db), QString());
}

TEST(FotoWindow, ARowDeletedElsewhereSaysSoAndWritesNothing)
{
    TestDatabase db;
    for (const QString& c : {u"1"_s, u"2"_s, u"3"_s, u"4"_s})
        addIndividual(db, {c, u"x"_s});
    const QString dir = scratchDir(u"gone"_s);
    const QString wide = pictureFile(dir, u"wide.jpg"_s, {1000, 900});
    auto deleteRow = [&](const char16_t* cislo) {
        db.admin().exec(Sql(u"delete from kalvenor where cislo = ")
                        << sq(QString::fromUtf16(cislo)));
    };
    runLoggedIn(db, [&] {
        // At the opening: the window does not open.
        selectNumber(u"1"_s);
        deleteRow(u"1");
        EXPECT_FALSE(openFoto(u"1"_s, [](TFoto*) { ADD_FAILURE() << "the window opened"; }));
        EXPECT_EQ(messages(), QStringList{individual::goneMessage(u"1"_s)});
        EXPECT_EQ(listNumbers(), (QStringList{u"2"_s, u"3"_s, u"4"_s}));

        // At "Uložiť" and at "Vymazať": the window closes, nothing is written.
        openFoto(u"2"_s, [&](TFoto* w) {
            ui::testing::fileName(wide);
            click(w, "BitBtn1");
            deleteRow(u"2");
            click(w, "BitBtn2");
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(messages(), QStringList{individual::goneMessage(u"2"_s)});
        EXPECT_EQ(listNumbers(), (QStringList{u"3"_s, u"4"_s}));
        openFoto(u"3"_s, [&](TFoto* w) {
            deleteRow(u"3");
            click(w, "BitBtn4");
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(messages(), QStringList{individual::goneMessage(u"3"_s)});
        EXPECT_EQ(listNumbers(), QStringList{u"4"_s});
    });
    EXPECT_EQ(db.scalar(Sql(u"select count(*) from kalvenor")), u"1"_s);
    EXPECT_EQ(db.scalar(Sql(u"select count(foto) from kalvenor")), u"0"_s);
    EXPECT_EQ(auditTexts(db), QString());
}

TEST(FotoWindow, OpensFromTheMainWindowForTheSelectedRow)
{
    TestDatabase db;
    addIndividual(db, {u"1"_s, u"a"_s});
    addIndividual(db, {u"2"_s, u"b"_s});
    addIndividual(db, {u"3"_s, u"c"_s});
    storePhoto(db, u"1"_s, jpeg::encode(pattern(320, 240)));
    storePhoto(db, u"2"_s, jpeg::encode(pattern(200, 100)));
    runLoggedIn(db, [&] {
        TMain& m = mainWindow();
        EXPECT_FALSE(ctl<QPushButton>(&m, "foto1")->isEnabled()) << "no row selected";
        for (const auto& [cislo, size] :
             {std::pair{u"2"_s, QSize(200, 100)}, std::pair{u"1"_s, QSize(320, 240)},
              std::pair{u"3"_s, QSize()}}) {
            EXPECT_TRUE(openFoto(cislo, [&](TFoto* w) {
                EXPECT_EQ(w, program()->foto());
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(QApplication::activeModalWidget(), w);
                EXPECT_EQ(shown(w).isNull() ? QSize() : shown(w).size(), size)
                    << cislo.toStdString();
                // The window's size: client 554 by 384, also the minimum.
                EXPECT_EQ(w->size(), QSize(554, 384));
                w->resize(500, 300);
                EXPECT_EQ(w->size(), QSize(554, 384));
                EXPECT_LE((w->geometry().center() - m.geometry().center()).manhattanLength(), 40);
                // The buttons stacked at the right, in their order, down to the bottom.
                QWidget* previous = nullptr;
                for (const char* name : {"BitBtn5", "BitBtn4", "BitBtn1", "BitBtn2", "BitBtn3"}) {
                    QPushButton* b = ctl<QPushButton>(w, name);
                    EXPECT_GT(b->x(), ctl<PictureView>(w, "Image1")->geometry().right());
                    if (previous) {
                        EXPECT_GT(b->y(), previous->y()) << name;
                    }
                    previous = b;
                }
                EXPECT_GT(previous->geometry().bottom(), w->height() - 40);
            }));
        }
    });
}

TEST(PhotoFiles, UlozitDoSuboruWritesTheShownPictureByTheNameAsChosen)
{
    TestDatabase db;
    addIndividual(db, {u"A"_s, u"Arno"_s});
    addIndividual(db, {u"N"_s, u"Nora"_s});
    const QImage storedImage = pattern(320, 240);
    storePhoto(db, u"A"_s, jpeg::encode(storedImage));
    const QString dir = scratchDir(u"files"_s);
    const QString source = pictureFile(dir, u"zdroj.jpg"_s, {640, 480});
    runLoggedIn(db, [&] {
        openFoto(u"A"_s, [&](TFoto* w) {
            // No extension: JPEG data in a file of exactly that name.
            ui::testing::fileName(dir + u"/vystup"_s);
            click(w, "BitBtn5");
            const QByteArray written = readBytes(dir + u"/vystup"_s);
            EXPECT_TRUE(isBaselineJpeg(written));
            EXPECT_EQ(jpeg::decode(written).size(), QSize(320, 240));
            EXPECT_FALSE(QFile::exists(dir + u"/vystup.jpg"_s));

            // A picture just read from a JPEG file: its bytes unchanged; as a
            // bitmap when the name ends in bmp.
            ui::testing::fileName(source);
            click(w, "BitBtn1");
            // Only the types the readers take are offered.
            EXPECT_EQ(ui::testing::openFilters(), QStringList{u"Obrázky (*.jpg *.jpeg *.bmp)"_s});
            ui::testing::fileName(dir + u"/kopia.jpeg"_s);
            click(w, "BitBtn5");
            EXPECT_EQ(readBytes(dir + u"/kopia.jpeg"_s), readBytes(source));
            ui::testing::fileName(dir + u"/kopia.BMP"_s);
            click(w, "BitBtn5");
            const QByteArray bitmap = readBytes(dir + u"/kopia.BMP"_s);
            EXPECT_TRUE(bitmap.startsWith("BM"));
            EXPECT_EQ(QImage::fromData(bitmap, "BMP").size(), QSize(640, 480));

            // A cancelled dialog writes nothing.
            click(w, "BitBtn5");
            EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 4);
            EXPECT_TRUE(messages().isEmpty());

            // A file that exists is replaced only after a question: No writes nothing.
            ASSERT_TRUE(ui::testing::questions().isEmpty());
            writeBytes(dir + u"/kopia.jpeg"_s, "earlier");
            ui::testing::fileName(dir + u"/kopia.jpeg"_s);
            ui::testing::answer(false);
            click(w, "BitBtn5");
            ASSERT_EQ(ui::testing::questions().size(), 1);
            EXPECT_EQ(ui::testing::questions()[0].text,
                      u"Súbor "_s + QDir::toNativeSeparators(dir + u"/kopia.jpeg"_s) +
                          u" už existuje. Chcete ho nahradiť?"_s);
            EXPECT_EQ(readBytes(dir + u"/kopia.jpeg"_s), QByteArray("earlier"));
            ui::testing::fileName(dir + u"/kopia.jpeg"_s);
            ui::testing::answer(true);
            click(w, "BitBtn5");
            EXPECT_EQ(readBytes(dir + u"/kopia.jpeg"_s), readBytes(source));
        });

        // Nothing shown: a message, no dialog.
        openFoto(u"N"_s, [&](TFoto* w) {
            ui::testing::fileName(dir + u"/nic.jpg"_s);
            click(w, "BitBtn5");
            EXPECT_EQ(messages(), QStringList{photopage::nothingToSaveMessage()});
            EXPECT_EQ(ui::testing::unused(), QStringList{u"file name "_s + dir + u"/nic.jpg"_s});
            ui::testing::reset();
        });
        EXPECT_FALSE(QFile::exists(dir + u"/nic.jpg"_s));

        // A write that fails (here: the file size limit) leaves the earlier file and says so.
        const QString old = dir + u"/stary.bmp"_s;
        writeBytes(old, "earlier");
        openFoto(u"A"_s, [&](TFoto* w) {
            rlimit before{};
            getrlimit(RLIMIT_FSIZE, &before);
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = before;
            small.rlim_cur = 4096;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            ui::testing::fileName(old);
            ui::testing::answer(true); // replace it
            click(w, "BitBtn5");
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, previousHandler);
            const QStringList m = messages();
            ASSERT_EQ(m.size(), 1);
            EXPECT_TRUE(m[0].contains(u"stary.bmp"_s)) << m[0].toStdString();
            EXPECT_TRUE(w->isVisible());
        });
        EXPECT_EQ(readBytes(old), QByteArray("earlier"));

        // The editor's photo page writes the same way.
        openEditor(u"A"_s, [&](Tjedinec* ed) {
            ui::testing::fileName(source);
            click(ed, "BitBtn3");
            ui::testing::fileName(dir + u"/z-editora"_s);
            click(ed, "BitBtn5");
            EXPECT_EQ(readBytes(dir + u"/z-editora"_s), readBytes(source));
        });
    });
}

TEST(EditorPhotoPage, MarksTakeEffectOnlyThroughPouzit)
{
    TestDatabase db;
    const int breeder = addBreeder(db, u"Alfa"_s);
    for (const QString& c : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        addIndividual(db, {c, u"meno"_s, breeder});
    const QByteArray original = jpeg::encode(pattern(320, 240));
    for (const QString& c : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        storePhoto(db, c, original);
    const QString dir = scratchDir(u"editor"_s);
    const QString wide = pictureFile(dir, u"wide.jpg"_s, {1000, 900});
    const QString png = dir + u"/png.jpg"_s;
    pattern(50, 40).save(png, "PNG");
    auto unchanged = [&](const QString& cislo) {
        const Stored s = stored(db, cislo);
        EXPECT_EQ(s.foto, original) << cislo.toStdString();
        EXPECT_EQ(s.mini, QByteArray("mini")) << cislo.toStdString();
    };
    auto marks = [](Tjedinec* ed) { return std::pair{ed->photoChanged, ed->photoRemoved}; };

    runLoggedIn(db, [&] {
        // "Vymazať" then "Zrušiť": the stored photo stays. A file that cannot
        // be read after it changes neither the picture nor the marks.
        openEditor(u"A"_s, [&](Tjedinec* ed) {
            EXPECT_EQ(shown(ed).size(), QSize(320, 240));
            click(ed, "BitBtn4");
            EXPECT_TRUE(shown(ed).isNull());
            EXPECT_EQ(marks(ed), std::pair(false, true));
            ui::testing::fileName(png);
            click(ed, "BitBtn3");
            EXPECT_EQ(ui::testing::openFilters(), QStringList{u"Obrázky (*.jpg *.jpeg *.bmp)"_s});
            EXPECT_EQ(messages().size(), 1);
            EXPECT_TRUE(shown(ed).isNull());
            EXPECT_EQ(marks(ed), std::pair(false, true));
            click(ed, "BitBtn2");
        });
        unchanged(u"A"_s);

        // "Vymazať" then "Použiť" with another change: both stored.
        openEditor(u"B"_s, [&](Tjedinec* ed) {
            EXPECT_EQ(marks(ed), std::pair(false, false)) << "the next opening clears the marks";
            click(ed, "BitBtn4");
            ctl<QLineEdit>(ed, "meno")->setText(u"Belka"_s);
            click(ed, "BitBtn1");
            EXPECT_FALSE(ed->isVisible());
        });
        EXPECT_TRUE(stored(db, u"B"_s).fotoNull);
        EXPECT_TRUE(stored(db, u"B"_s).miniNull);
        EXPECT_EQ(db.scalar(Sql(u"select meno from kalvenor where cislo = 'B'")), u"Belka"_s);

        // "Zmeniť" then "Použiť": the picture as read, scaled into both columns.
        openEditor(u"C"_s, [&](Tjedinec* ed) {
            click(ed, "BitBtn4");
            ui::testing::fileName(wide);
            click(ed, "BitBtn3");
            EXPECT_EQ(shown(ed).size(), QSize(1000, 900));
            EXPECT_EQ(marks(ed), std::pair(true, false));
            unchanged(u"C"_s); // nothing is stored before "Použiť"
            click(ed, "BitBtn1");
        });
        EXPECT_EQ(jpeg::decode(stored(db, u"C"_s).foto).size(), QSize(800, 720));
        EXPECT_EQ(jpeg::decode(stored(db, u"C"_s).mini).size(), QSize(200, 180));

        // A cancelled dialog changes nothing and stores nothing.
        openEditor(u"D"_s, [&](Tjedinec* ed) {
            click(ed, "BitBtn3");
            EXPECT_EQ(shown(ed).size(), QSize(320, 240));
            EXPECT_EQ(marks(ed), std::pair(false, false));
            click(ed, "BitBtn1");
        });
        unchanged(u"D"_s);
        EXPECT_TRUE(messages().isEmpty());
    });
    EXPECT_EQ(auditTexts(db), u"Zmena jedinca B|Zmena jedinca C|Zmena jedinca D"_s);
}

TEST(AutoSexCommand, AssignsWithoutQuestionRecordOrReload)
{
    TestDatabase db;
    addIndividual(db, {u"M"_s, u"Arno"_s});
    addIndividual(db, {u"F"_s, u"Bela"_s});
    addIndividual(db, {u"C"_s, u"Cyril"_s});
    db.admin().exec(Sql(u"update kalvenor set pohlavie = -1"));
    db.admin().exec(Sql(u"update kalvenor set otec = 'M', matka = 'F' where cislo = 'C'"));
    runLoggedIn(db, [&] {
        TMain& m = mainWindow();
        QAction* command = ctl<QAction>(&m, "Automatickprideleniepohlav1");
        ASSERT_TRUE(command->isEnabled());
        QHeaderView* header = ctl<QTableView>(&m, "ListView1")->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, 5));
        ASSERT_EQ(m.sortColumn(), 2);
        command->trigger();
        EXPECT_EQ(messages(), QStringList{u"Hotovo"_s});
        EXPECT_TRUE(ui::testing::questions().isEmpty());
        EXPECT_EQ(m.sortColumn(), 2) << "the list was reloaded";
    });
    EXPECT_EQ(db.scalar(Sql(u"select group_concat(concat(cislo,'=',pohlavie) order by cislo) "
                            u"from kalvenor")),
              u"C=-1,F=1,M=0"_s);
    EXPECT_EQ(auditTexts(db), QString());
}
