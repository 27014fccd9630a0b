// Speed of one student's report card: a class of 30 students of 50 kept lessons each, every key
// of the summary typed, a few confusions and slow pairs each; the card of one of them read from
// the tables and written to a PDF file, then the two halves apart. Prints the median of repeated
// runs in milliseconds.
#include "stats/ReportCard.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"
#include "ui/stats/ReportPaper.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 30 students × 50 lessons makes 1,500 lesson rows.
constexpr int Students = 30;
constexpr int LessonsPerStudent = 50;
// A fixed day makes the lesson dates and the card's reading independent of the clock.
const QDate Today(2026, 3, 30);

struct World {
    QTemporaryDir dir;
    TableStore store;
    // Overwritten for each student added, so it ends as the last one.
    qint64 student = 0;

    World() {
        store.open(dir.path());
        QRandomGenerator random(27);
        for (int s = 0; s < Students; ++s) {
            Fixtures::StudentData data;
            data.name = QStringLiteral("Ученик Ёлкин %1").arg(s);
            data.skorost = 120;
            data.aritm = 35;
            data.error = 3;
            // The student is added before the bulk; their lessons, keys and weak spots go in one
            // bulk each.
            const qint64 id = Fixtures::addStudent(store, Today, data);
            student = id;
            store.beginBulk();
            addLessons(id, random);
            addKeys(id, random);
            addWeakSpots(id, random);
            store.commitBulk();
        }
        store.tbluser.first();
    }

    void addLessons(qint64 id, QRandomGenerator& random) {
        for (int n = 0; n < LessonsPerStudent; ++n) {
            LessonRows::Row row;
            row.idUser = id;
            row.exercise = 1 + n % 93;
            // One lesson a day ending before Today: n = 0 is 50 days back, n = 49 the day before.
            row.date = Today.addDays(n - LessonsPerStudent);
            row.ended = QTime(10, 0);
            // Time 60,000 to 119,999, characters 200 to 299, errors 0 to 19, speed 50 to 199,
            // arrhythmia 0 to 59, verdict 0 to 2.
            row.time = 60000 + random.bounded(60000);
            row.characters = 200 + random.bounded(100);
            row.errors = random.bounded(20);
            row.speed = 50 + random.bounded(150);
            row.arrhythmia = random.bounded(60);
            row.verdict = LessonVerdict(random.bounded(3));
            LessonRows::append(store, row);
        }
    }
    void addKeys(qint64 id, QRandomGenerator& random) {
        Table& keys = store.tblbukva;
        // Rows are visited by position under this filter and index, each edited with random
        // figures.
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        keys.setIndex(QStringLiteral("id2ind"));
        for (int row = 0; row < keys.recordCount(); ++row) {
            keys.moveTo(row);
            keys.edit();
            const int summa = 20 + random.bounded(400);
            keys.setInt(BukvaField::Summa, summa);
            keys.setInt(BukvaField::Error, random.bounded(20));
            keys.setFloat(BukvaField::Time, summa * 0.3);
            keys.post();
        }
        // Cleared so that the next student's work and the reads see every row.
        keys.setFilter(QString());
    }
    void addWeakSpots(qint64 id, QRandomGenerator& random) {
        Table& confusions = store.tblconfusion;
        // Seven summary confusions: the first letter expected, the second typed.
        for (const char16_t* pair : {u"оа", u"ен", u"шщ", u"ия", u"ьъ", u"зх", u"ыи"}) {
            confusions.insert();
            confusions.setInt(ConfusionField::IdUser, id);
            confusions.setInt(ConfusionField::Scope, WeakScope::Summary);
            confusions.setText(ConfusionField::Expected, QString(QChar(pair[0])));
            confusions.setText(ConfusionField::Typed, QString(QChar(pair[1])));
            confusions.setInt(ConfusionField::Count, 1 + random.bounded(30));
            confusions.post();
        }
        Table& pairs = store.tblpairs;
        for (const char16_t* pair : {u"ст", u"но", u"пр", u"ол", u"ке", u"ть", u"ра"}) {
            pairs.insert();
            pairs.setInt(PairField::IdUser, id);
            pairs.setInt(PairField::Scope, WeakScope::Summary);
            // The two UTF-16 units of each literal make the pair's text.
            pairs.setText(PairField::Pair, QString::fromUtf16(pair, 2));
            const int summa = 5 + random.bounded(50);
            pairs.setInt(PairField::Summa, summa);
            // Time is summa × 0.2 plus 0 to 9: summa 20 gives 4 to 13.
            pairs.setFloat(PairField::Time, summa * 0.2 + random.bounded(10));
            pairs.post();
        }
    }
};

World* world = nullptr;

// Each of the 50 lessons should give one chart point; otherwise the benchmark is marked failed,
// yet an empty card is still returned so the caller can go on.
ReportCard::Data readCard(benchmark::State& state) {
    std::optional<ReportCard::Data> card = ReportCard::read(world->store, world->student, Today);
    if (!card || card->chart.points.size() != LessonsPerStudent)
        state.SkipWithError("the student's lessons were not read");
    return card.value_or(ReportCard::Data{});
}

// The whole card: its figures read and the page written to a PDF file.
void BM_ReportCardPdf(benchmark::State& state) {
    const QString path = world->dir.filePath(QStringLiteral("отчёт.pdf"));
    for (auto _ : state) {
        // An empty string means the PDF was written; any other is the reason it was not.
        const QString failure = ReportPaper::savePdf(readCard(state), path);
        if (!failure.isEmpty())
            state.SkipWithError(qPrintable(failure));
    }
    // The size of the file from the last iteration.
    state.counters["pdf_kB"] = double(QFile(path).size()) / 1024;
}

void BM_ReportCardRead(benchmark::State& state) {
    for (auto _ : state) {
        const ReportCard::Data card = readCard(state);
        benchmark::DoNotOptimize(card.keys.data());
    }
}

// The page painted on a picture instead of a PDF: the drawing alone.
void BM_ReportCardPaint(benchmark::State& state) {
    // The card is read once, outside the loop, so only painting is timed.
    const ReportCard::Data card = readCard(state);
    QImage page(ReportPaper::PageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each iteration paints on a blank page.
        page.fill(Qt::white);
        QPainter p(&page);
        benchmark::DoNotOptimize(ReportPaper::paint(p, card));
    }
}

void configure(benchmark::internal::Benchmark* b) {
    // Nine repetitions of at least 0.2 s each, reported only as their aggregates.
    b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.2);
}

BENCHMARK(BM_ReportCardPdf)->Apply(configure);
BENCHMARK(BM_ReportCardRead)->Apply(configure);
BENCHMARK(BM_ReportCardPaint)->Apply(configure);

} // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Built after the application object and before the benchmarks; the pointer is cleared before
    // the World is destroyed at the end of main.
    auto built = std::make_unique<World>();
    world = built.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
