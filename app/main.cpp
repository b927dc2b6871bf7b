#include "app/program.h"
#include "ui/translation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvenor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvenor"));
    // Qt's own dialogs (files, printing, colours) speak the program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Slovak, QLocale::Slovakia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    kalvenor::ui::StandardButtonTexts buttonTexts;
    QApplication::installTranslator(&buttonTexts);
    // The screens end here, while the application still exists.
    kalvenor::Program program;
    return program.run();
}
