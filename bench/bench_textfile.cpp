// A text file near the size limit as a file lesson: how long the main thread is held (the
// lesson start, then taking the loaded lines), and the peak memory of reading it.
#include "lesson/LessonRig.h"
#include "lesson/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 FileBytes = 19'900'000;

// A file of Russian prose (mostly two-byte letters) or of Latin-script text (one byte each).
QString writeFile(const QTemporaryDir& dir, bool cyrillic, qint64 bytes = FileBytes) {
    const QString path = dir.filePath(QStringLiteral("%1-%2.txt").arg(cyrillic ? "ru" : "latin").arg(bytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray paragraph =
        cyrillic
            ? QStringLiteral(
                  "Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? "
                  "Да, но фальшивый экземпляр! Эх, жирафы честно в цель шагают.\r\n")
                  .toUtf8()
            : QByteArray(
                  "The quick brown fox jumps over the lazy dog, and the five boxing wizards jump quickly; "
                  "pack my box with five dozen liquor jugs.\r\n");
    qint64 written = 0;
    while (written + paragraph.size() <= bytes)
        written += file.write(paragraph);
    file.write(QByteArray(bytes - written, ' '));
    return path;
}

// Kilobytes of a /proc/self/status line ("VmHWM", "VmRSS").
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM back to the present resident size
}

void BM_LoadPeakMemory(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, state.range(0) != 0);
    const QString small = writeFile(dir, state.range(0) != 0, 64 * 1024);
    double ratio = 0, seconds = 0;
    for (auto _ : state) {
        // In a child of its own, so that no memory of an earlier run is counted or hidden.
        int channel[2];
        if (::pipe(channel) != 0)
            state.SkipWithError("no pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            // A small file first: the child maps the code of reading anew (a forked process does
            // not inherit the parent's mapped pages of the libraries), which is the same for any
            // file and is not what the file costs.
            TextFile::load(small);
            const long before = statusKb("VmRSS");
            resetPeak();
            QElapsedTimer timer;
            timer.start();
            TextFile::Result result = TextFile::load(path);
            const double figures[2] = {double(statusKb("VmHWM") - before) * 1024 / FileBytes,
                                       timer.nsecsElapsed() / 1e9};
            benchmark::DoNotOptimize(result.lines.size());
            const ssize_t written = ::write(channel[1], figures, sizeof figures);
            _exit(written == sizeof figures ? 0 : 1);
        }
        double figures[2] = {0, 0};
        const ssize_t got = ::read(channel[0], figures, sizeof figures);
        ::waitpid(child, nullptr, 0);
        ::close(channel[0]);
        ::close(channel[1]);
        if (got != sizeof figures)
            state.SkipWithError("the child measured nothing");
        ratio = figures[0];
        seconds = figures[1];
    }
    state.counters["file_MB"] = FileBytes / 1e6;
    state.counters["peak_over_file"] = ratio;
    state.counters["load_s"] = seconds;
}
BENCHMARK(BM_LoadPeakMemory)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("cyrillic")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The longest the main thread is held: the lesson start (the worker starts), then every turn
// of the event loop until the lesson is ready (the loaded lines are taken).
void BM_MainThreadHeld(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, true);
    double longest = 0, total = 0;
    for (auto _ : state) {
        LessonRig rig;
        QElapsedTimer timer;
        timer.start();
        rig.startFile(path);
        longest = timer.nsecsElapsed() / 1e6;
        QElapsedTimer wall;
        wall.start();
        while (rig.form.text(Ctl::stbar1Lesson) != QStringLiteral("Текст ") && wall.elapsed() < 60000) {
            timer.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = qMax(longest, timer.nsecsElapsed() / 1e6);
        }
        total = wall.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(rig.lesson.LineCount);
    }
    state.counters["longest_hold_ms"] = longest;
    state.counters["until_ready_ms"] = total;
}
BENCHMARK(BM_MainThreadHeld)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
