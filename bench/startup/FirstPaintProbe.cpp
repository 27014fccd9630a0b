// Linked only into the start-up probes of the benchmark, never into the program: when the
// application object is made, it starts watching for the first paint event of the main window.
// At that moment it notes the time since VENDRIX_PROBE_T0 (CLOCK_MONOTONIC nanoseconds, taken
// by the benchmark just before it started the process); once that first frame is done it
// prints the time and the resident memory and quits.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
            m_seen = true;
            const qint64 at = monotonicNs();
            // Queued: runs when the first frame has been painted and flushed.
            QMetaObject::invokeMethod(
                qApp,
                [at] {
                    const qint64 t0 = qEnvironmentVariable("VENDRIX_PROBE_T0").toLongLong();
                    std::printf("first_paint_us=%lld frame_done_us=%lld rss_kb=%lld\n", (at - t0) / 1000,
                                (monotonicNs() - t0) / 1000, residentKb());
                    std::fflush(stdout);
                    qApp->exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchFirstPaint() {
    if (qEnvironmentVariableIsEmpty("VENDRIX_PROBE_T0"))
        return;
    qApp->installEventFilter(new FirstPaint(qApp));
    // A start-up that never shows its window (a modal box in the way) ends the probe.
    QTimer::singleShot(60000, qApp, [] {
        std::printf("error=no first paint within 60 s\n");
        std::fflush(stdout);
        std::_Exit(2);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
