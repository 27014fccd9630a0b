// The per-key path of a lesson and the end of a lesson, with 1,000 students in the tables. The
// correct and the wrong keys are measured apart, in rounds between rounds of SQLite's own
// single-row commit on a table of the same shape.
#include "lesson/LessonRig.h"
#include "support/Percentiles.h"
#include "support/SqliteFloor.h"

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

// The phrase is appended whole until the text reaches 3000 characters, so it can run past 3000 by
// less than one phrase.
QString lessonText() {
    const QString words = QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю ");
    QString text;
    while (text.size() < 3000)
        text += words;
    return text;
}

// Adds 999 students, with i running from 1 to 999, to the rig's tables in a single bulk.
struct BusyRig : LessonRig {
    BusyRig() {
        store.beginBulk();
        for (int i = 1; i < 1000; ++i) {
            Fixtures::StudentData d;
            d.name = QStringLiteral("Ученик %1").arg(i);
            Fixtures::addStudent(store, clock.today(), d);
        }
        store.commitBulk();
        store.tbluser.setFilter(QString());
        store.tbluser.first();
        Fixtures::setExerciseText(store, 1, lessonText());
    }
    // Starts a fresh lesson by replaying the window being shown and the lesson being accepted, in
    // that order, after the mode is set.
    void restart() {
        lesson.WorkMode = WorkMode::Urok;
        nav.windowShown();
        nav.lessonAccepted();
    }
};

BusyRig& rig() {
    // Built once on first use and shared by both benchmarks, so finishLesson runs on tables that
    // perKey has already changed.
    static BusyRig r;
    return r;
}

// Keys (and floor commits) per round: 20,000 keys make ten rounds of each.
constexpr int RoundLength = 2000;

void perKey(benchmark::State& state) {
    BusyRig& r = rig();
    SqliteFloor floor(1000);
    r.restart();
    Percentiles correct, wrong, enter;
    int n = 0;
    for (auto _ : state) {
        // The floor runs untimed every 2,000 keys, at n = 0, 2000, and so on up to 18000, giving
        // ten floor rounds between the key rounds.
        if (n % RoundLength == 0) {
            state.PauseTiming();
            floor.run(RoundLength);
            state.ResumeTiming();
        }
        // Restarts, untimed, once the typing tab is hidden or fewer than three lines are left:
        // with LineCount 40 this happens when LinesDone reaches 38.
        if (!r.nav.isTabVisible(Ctl::tbsh1) || r.lesson.LinesDone + 2 >= r.lesson.LineCount) {
            state.PauseTiming();
            r.restart();
            state.ResumeTiming();
        }
        // The clock steps 150, 170 and so on up to 270 as n % 7 goes from 0 to 6, then repeats.
        r.clock.advance(150 + (n % 7) * 20);
        // n is raised before the test, so keys 25, 50, 75 and so on are wrong ones, at most 800 in
        // 20,000.
        const bool wrongKey = ++n % 25 == 0;
        QChar c;
        if (r.lesson.AwaitingEnter)
            c = QChar(13);
        else if (wrongKey)
            c = QChar(u'ъ');
        else
            c = r.lesson.CurrentLine.at(r.lesson.Column - 1);
        const int code = c == QChar(13) ? Key::Enter : Key::Other;
        // Enter takes precedence over wrongKey, so a 25th key that falls at a line end is counted
        // as an Enter sample.
        Percentiles& samples = code == Key::Enter ? enter : wrongKey ? wrong : correct;
        samples.time([&] {
            // keyPress is only called when keyDown accepts the key.
            if (r.engine.keyDown(code))
                r.engine.keyPress(c);
            r.engine.keyUp(code);
        });
    }
    state.counters["correct_p99_us"] = correct.p99();
    state.counters["wrong_p99_us"] = wrong.p99();
    state.counters["floor_p99_us"] = floor.samples().p99();
    floor.samples().print("SQLite floor, 1000 students");
    correct.print("correct key (hook, down, press, StatRecord, up)");
    wrong.print("wrong key (hook, down, press, StatRecord, up)");
    enter.print("Enter at a line end (nothing recorded)");
    floor.printRatios("correct key / floor", correct, 3);
    floor.printRatios("wrong key / floor", wrong, 3);
}
// A fixed 20,000 iterations make exactly ten rounds of RoundLength keys.
BENCHMARK(perKey)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void finishLesson(benchmark::State& state) {
    BusyRig& r = rig();
    Percentiles finish;
    for (auto _ : state) {
        state.PauseTiming();
        r.restart();
        // Twelve correct keys, 200 apart on the clock, are typed untimed, so only finishLesson
        // itself is measured.
        for (int i = 0; i < 12; ++i) {
            r.clock.advance(200);
            r.typeChar(r.lesson.CurrentLine.at(r.lesson.Column - 1));
        }
        state.ResumeTiming();
        finish.time([&] { r.engine.finishLesson(); });
    }
    state.counters["median_us"] = finish.median();
    state.counters["p99_us"] = finish.p99();
    finish.print("finishLesson with the day's totals");
}
BENCHMARK(finishLesson)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
