// The per-key path of a lesson and the end of a lesson, with 1,000 students in the tables.
#include "lesson/LessonRig.h"
#include "support/Percentiles.h"

#include <benchmark/benchmark.h>

namespace {

QString lessonText()
{
    const QString words = QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю ");
    QString text;
    while (text.size() < 3000)
        text += words;
    return text;
}

struct BusyRig : LessonRig {
    BusyRig()
    {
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
    void restart()
    {
        lesson.WorkMode = WorkMode::Urok;
        nav.windowShown();
        nav.lessonAccepted();
    }
};

BusyRig& rig()
{
    static BusyRig r;
    return r;
}

void perKey(benchmark::State& state)
{
    BusyRig& r = rig();
    r.restart();
    Percentiles keys;
    int n = 0;
    for (auto _ : state) {
        if (!r.nav.isTabVisible(Ctl::tbsh1) || r.lesson.LinesDone + 2 >= r.lesson.LineCount) {
            state.PauseTiming();
            r.restart();
            state.ResumeTiming();
        }
        r.clock.advance(150 + (n % 7) * 20);
        const bool wrong = ++n % 25 == 0;
        QChar c;
        if (r.lesson.AwaitingEnter)
            c = QChar(13);
        else if (wrong)
            c = QChar(u'ъ');
        else
            c = r.lesson.CurrentLine.at(r.lesson.Column - 1);
        const int code = c == QChar(13) ? Key::Enter : Key::Other;
        keys.time([&] {
            if (r.engine.keyDown(code))
                r.engine.keyPress(c);
            r.engine.keyUp(code);
        });
    }
    state.counters["median_us"] = keys.median();
    state.counters["p99_us"] = keys.p99();
    keys.print("key (hook, down, press with StatRecord, up)");
}
BENCHMARK(perKey)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void finishLesson(benchmark::State& state)
{
    BusyRig& r = rig();
    Percentiles finish;
    for (auto _ : state) {
        state.PauseTiming();
        r.restart();
        for (int i = 0; i < 12; ++i) {
            r.clock.advance(200);
            r.typeChar(r.lesson.CurrentLine.at(r.lesson.Column - 1));
        }
        state.ResumeTiming();
        finish.time([&] { r.engine.FinishLesson(); });
    }
    state.counters["median_us"] = finish.median();
    state.counters["p99_us"] = finish.p99();
    finish.print("FinishLesson with the day's totals");
}
BENCHMARK(finishLesson)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
