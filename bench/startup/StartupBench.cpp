// Start-up benchmark: the time from process start to the first paint of the main window
// (offscreen platform), and the resident memory then, for
//   - a minimal Qt Widgets window (five tabs and a text field),
//   - Vendrix with 1,000 students in its tables,
//   - Vendrix's very first start (no tables yet: the five files and the exercise base are made),
//   - the same first start with two busy loops of normal priority running beside it,
// measured side by side in one run, several runs each, medians compared.
//
// Vendrix runs as vendrix_startup_probe: the program's own main.cpp with a first-paint watcher
// linked in. The program keeps its tables beside itself, so each case runs a hard link (or a
// copy) of the probe placed in the case's folder.
//
//   bench_startup [--runs N] [--students N] [--keep]   (--keep: leave the work folder behind)

#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

struct Sample {
    double firstPaintMs = 0;
    double frameDoneMs = 0;
    double rssMb = 0;
};

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool place(const QString& program, const QString& folder, QString* placed) {
    *placed = QDir(folder).filePath(QFileInfo(program).fileName());
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(*placed).constData()) == 0)
        return true;
    return QFile::copy(program, *placed);
}

Sample runOnce(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VENDRIX_PROBE_T0"), QString::number(monotonicNs()));
    // A user's data folder of its own, empty: tables found in the real one would be taken
    // instead of a first start's new set beside the program.
    env.insert(QStringLiteral("XDG_DATA_HOME"),
               QFileInfo(program).absolutePath() + QStringLiteral("/xdg-data"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, {});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n%s\n", qPrintable(program),
                     p.readAllStandardOutput().constData(), p.readAllStandardError().constData());
        std::exit(1);
    }
    Sample s;
    const QByteArray out = p.readAllStandardOutput();
    for (const QByteArray& item : out.simplified().split(' ')) {
        const QList<QByteArray> kv = item.split('=');
        if (kv.value(0) == "first_paint_us")
            s.firstPaintMs = kv.value(1).toDouble() / 1000;
        else if (kv.value(0) == "frame_done_us")
            s.frameDoneMs = kv.value(1).toDouble() / 1000;
        else if (kv.value(0) == "rss_kb")
            s.rssMb = kv.value(1).toDouble() / 1024;
    }
    if (s.firstPaintMs <= 0) {
        std::fprintf(stderr, "%s printed no time: %s\n", qPrintable(program), out.constData());
        std::exit(1);
    }
    return s;
}

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    QVector<double> paint, frame, rss;
    void add(const Sample& s) {
        paint << s.firstPaintMs;
        frame << s.frameDoneMs;
        rss << s.rssMb;
    }
};

// Two processes that keep both processors busy at normal priority, as other programs would.
struct BusyLoops {
    BusyLoops() {
        for (QProcess& p : loops)
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        for (QProcess& p : loops)
            p.waitForStarted();
    }
    ~BusyLoops() {
        for (QProcess& p : loops) {
            p.kill();
            p.waitForFinished();
        }
    }
    QProcess loops[2];
};

int argValue(const QStringList& args, const QString& name, int fallback) {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A start takes 15 to 25 ms and a busy machine moves single starts by several: the medians
    // of 21 runs hold still where those of 9 did not.
    const int runs = qMax(1, argValue(args, QStringLiteral("--runs"), 21));
    const int students = qMax(0, argValue(args, QStringLiteral("--students"), 1000));
    const QString here = QCoreApplication::applicationDirPath();
    const QString vendrix = QDir(here).filePath(QStringLiteral("vendrix_startup_probe"));
    const QString minimal = QDir(here).filePath(QStringLiteral("minimal_startup_probe"));

    // Work folders beside the programs, so that hard links work.
    QTemporaryDir work(QDir(here).filePath(QStringLiteral("startup-work-XXXXXX")));
    if (!work.isValid())
        return 1;
    if (args.contains(QStringLiteral("--keep"))) {
        work.setAutoRemove(false);
        std::printf("work folder kept: %s\n", qPrintable(work.path()));
    }

    // Vendrix with its tables filled: the students' rows as registration makes them.
    const QString fullDir = work.filePath(QStringLiteral("full"));
    QDir().mkpath(fullDir);
    QString fullProgram;
    if (!place(vendrix, fullDir, &fullProgram))
        return 1;
    {
        QElapsedTimer t;
        t.start();
        TableStore store;
        store.open(fullDir);
        store.beginBulk();
        Fixtures::StudentData data;
        data.psw = PasswordHash().hash(QStringLiteral("секрет"));
        for (int i = 1; i <= students; ++i) {
            data.name = QStringLiteral("Ученик %1").arg(i);
            data.urokN = 1 + i % 93;
            Fixtures::addStudent(store, QDate::currentDate().addDays(-(i % 30)), data);
        }
        store.commitBulk();
        std::printf("tables with %d students made in %lld ms\n", students, t.elapsed());
    }

    int firstStartSerial = 0;
    const auto firstStart = [&] {
        const QString dir = work.filePath(QStringLiteral("first-%1").arg(++firstStartSerial));
        QDir().mkpath(dir);
        QString program;
        if (!place(vendrix, dir, &program))
            std::exit(1);
        return runOnce(program);
    };

    // One start of each first, for the page cache; then the runs, interleaved.
    runOnce(minimal);
    runOnce(fullProgram);
    firstStart();
    Series sMinimal, sFull, sFirst, sBusy;
    for (int i = 0; i < runs; ++i) {
        sMinimal.add(runOnce(minimal));
        sFull.add(runOnce(fullProgram));
        sFirst.add(firstStart());
    }
    {
        BusyLoops busy;
        for (int i = 0; i < runs; ++i)
            sBusy.add(firstStart());
    }

    const double m = median(sMinimal.paint), f = median(sFull.paint), n = median(sFirst.paint);
    const double mr = median(sMinimal.rss), fr = median(sFull.rss), nr = median(sFirst.rss);
    std::printf("\nstart to first paint, offscreen, median of %d runs (first frame done in brackets)\n",
                runs);
    std::printf("  minimal Qt window          %8.1f ms  (%6.1f)  RSS %6.1f MB\n", m, median(sMinimal.frame),
                mr);
    std::printf("  Vendrix, %4d students     %8.1f ms  (%6.1f)  RSS %6.1f MB\n", students, f,
                median(sFull.frame), fr);
    std::printf("  Vendrix, first start       %8.1f ms  (%6.1f)  RSS %6.1f MB\n", n, median(sFirst.frame),
                nr);
    const double b = median(sBusy.paint);
    std::printf("  first start, 2 busy loops  %8.1f ms  (%6.1f)\n", b, median(sBusy.frame));
    std::printf("\n  Vendrix / minimal              %5.2fx  (target 1.6x)   %s\n", f / m,
                f / m <= 1.6 ? "met" : "MISSED");
    std::printf("  first start / minimal          %5.2fx\n", n / m);
    std::printf("  first start, busy / quiet      %5.2fx  (target 3.0x)   %s\n", b / n,
                b / n <= 3.0 ? "met" : "MISSED");
    std::printf("  resident memory / minimal      %5.2fx  (target 1.25x)  %s\n", fr / mr,
                fr / mr <= 1.25 ? "met" : "MISSED");
    return 0;
}
