#include "session/password.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Core tests run with a QGuiApplication (offscreen) so pictures and fonts work.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    kalvenor::password::useMinimumCostForTests();
    return RUN_ALL_TESTS();
}
