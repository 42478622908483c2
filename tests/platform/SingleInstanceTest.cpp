/*
 * Tests a single-instance guard keyed on a folder. isRunning only looks, a first instance listens
 * with a callback that returns text, and a later instance's raiseRunning reaches that listener,
 * runs the callback and can carry its text back. The listener answers from the main event loop, so
 * the tests keep that loop turning while they wait.
 */
#include "TempFolder.h"
#include "platform/SingleInstance.h"

#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

TEST(SingleInstance, LookingWhetherItRunsDoesNotRaiseIt)
{
    TempFolder dir;
    EXPECT_FALSE(platform::SingleInstance::isRunning(dir.path()));

    platform::SingleInstance first(dir.path());
    int raised = 0;
    ASSERT_TRUE(first.listen([&raised] {
        ++raised;
        return QString();
    }));
    EXPECT_TRUE(platform::SingleInstance::isRunning(dir.path()));
    platform::SingleInstance second(dir.path());
    EXPECT_TRUE(second.raiseRunning());
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised > 0; }, 5000));
    // Both connections wait in the socket's queue: a few more rounds answer every one.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // Only raiseRunning may count as a raise: the isRunning check made earlier must not have run
    // the callback as well.
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, ALaterStartHearsWhatTheRunningOneSaysInsteadOfComingForward)
{
    TempFolder dir;
    platform::SingleInstance first(dir.path());
    QString says;
    ASSERT_TRUE(first.listen([&says] { return says; }));
    // The later start waits for the answer: the running one answers from its own loop.
    const auto ask = [&dir] {
        QString answer;
        bool running = false;
        std::atomic<bool> asked = false;
        // raiseRunning waits for the answer, so it runs on its own thread while qWaitFor turns the
        // main loop that answers it.
        std::thread later([&] {
            running = platform::SingleInstance(dir.path()).raiseRunning(&answer);
            asked = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 5000));
        later.join();
        EXPECT_TRUE(running);
        return answer;
    };
    EXPECT_EQ(ask(), QString());
    says = QStringLiteral("数据库正在修复");
    EXPECT_EQ(ask(), QStringLiteral("数据库正在修复"));
}
