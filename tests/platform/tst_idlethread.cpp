#include "platform/IdleThread.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <sched.h>

// The worker threads of the start-up must never run at normal priority: not even before
// their first step of work, when they could take the processor of the thread that made them.
class TestIdleThread : public QObject {
    Q_OBJECT
private slots:
    void runsItsWorkAtIdlePriority()
    {
        std::atomic<int> policy{-1};
        IdleThread thread([&] { policy = sched_getscheduler(0); });
        QVERIFY(thread.joinable());
        thread.join();
        QVERIFY(!thread.joinable());
        QCOMPARE(policy.load(), SCHED_IDLE);
    }

    void startingAgainJoinsTheFirstWork()
    {
        std::atomic<int> done{0};
        {
            IdleThread thread;
            thread.start([&] {
                QThread::msleep(20);
                ++done;
            });
            thread.start([&] { ++done; });
        } // the destructor joins
        QCOMPARE(done.load(), 2);
    }
};

QTEST_GUILESS_MAIN(TestIdleThread)
#include "tst_idlethread.moc"
