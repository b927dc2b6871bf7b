#include "app/screens.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvenor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvenor"));
    return kalvenor::runProgram();
}
