#include "session/password.h"
#include "ui/ui.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// An answer a test queued for a message box, question, file picker or dialog
// that never came is a test that did not go where it meant to.
class UnusedAnswers : public ::testing::EmptyTestEventListener {
public:
    bool failed = false;
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const QStringList left = kalvenor::ui::testing::unused();
        if (!left.isEmpty()) {
            failed = true;
            std::fprintf(stderr, "[  UNUSED  ] %s.%s left queued answers: %s\n",
                         test.test_suite_name(), test.name(),
                         qPrintable(left.join(QStringLiteral(", "))));
        }
        kalvenor::ui::testing::reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kalvenor::password::useMinimumCostForTests();
    auto* unused = new UnusedAnswers;
    ::testing::UnitTest::GetInstance()->listeners().Append(unused); // owned by gtest
    const int result = RUN_ALL_TESTS();
    return result != 0 || unused->failed ? 1 : 0;
}
