#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvenor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvenor"));
    // The screens end here, while the application still exists.
    kalvenor::Program program;
    return program.run();
}
