#include "ui/FontWarmUp.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <atomic>

// The font thread loads the fonts and then takes one job that the program hands it, so that
// no other thread is started for it; the job is done before the warm-up is gone.
class TestFontWarmUp : public QObject {
    Q_OBJECT
private slots:
    void takesOneJobAfterTheFonts()
    {
        std::atomic<bool> ran{false};
        std::atomic<bool> onOtherThread{false};
        QThread* main = QThread::currentThread();
        {
            FontWarmUp fonts;
            fonts.applicationReady();
            FontWarmUp::finish(); // the fonts are loaded; the thread stays for a job
            QVERIFY(FontWarmUp::handOver([&] {
                onOtherThread = QThread::currentThread() != main;
                QThread::msleep(20);
                ran = true;
            }));
            QVERIFY(!FontWarmUp::handOver([] {})); // one job at the most
        }
        QVERIFY(ran.load()); // done before the warm-up went
        QVERIFY(onOtherThread.load());
        QVERIFY(!FontWarmUp::handOver([] {})); // no thread any more
    }
};

QTEST_MAIN(TestFontWarmUp)
#include "tst_fontwarmup.moc"
