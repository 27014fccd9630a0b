// The chart of a student's progress lesson by lesson: in the window, on the days' tab for the
// student who gave his password, read again each time it is shown; on its own, where its
// lines and norms stand.
#include "WindowRig.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "ui/stats/DailyChart.h"
#include "ui/stats/ProgressChart.h"
#include "ui/stats/ProgressPicture.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

namespace {
const QColor SpeedColor(40, 90, 170);
const QColor ErrorColor(200, 30, 30);

void addLesson(TableStore& store, qint64 id, double speed, qint64 errors) {
    LessonRows::Row row;
    row.idUser = id;
    row.exercise = 1;
    row.date = QDate(2026, 3, 2);
    row.ended = QTime(10, 0);
    row.time = 60000;
    row.characters = 200;
    row.errors = errors;
    row.speed = speed;
    row.arrhythmia = 20;
    row.verdict = LessonVerdict::Passed;
    LessonRows::append(store, row);
}

// Finished lessons at these speeds, but for those numbered in `unfinished` (from 1).
Progress::Chart chartOf(const QVector<double>& speeds, qint64 speedNorm, qint64 errorNorm,
                        const QList<int>& unfinished = {}) {
    Progress::Chart chart;
    chart.name = QStringLiteral("Аня");
    chart.norms = {speedNorm, 40, errorNorm};
    for (int i = 0; i < speeds.size(); ++i) {
        Progress::Point p;
        p.number = i + 1;
        p.lesson.speed = speeds[i];
        p.lesson.characters = 100;
        p.lesson.errors = 2;
        p.lesson.verdict = unfinished.contains(i + 1) ? LessonVerdict::Unfinished : LessonVerdict::Passed;
        chart.points << p;
    }
    return chart;
}

// How many pixels of a row (and the rows either side) are grey (no hue), darker than the ground.
int greyNear(const QImage& image, int y, int left, int right) {
    int n = 0;
    for (int row = std::max(0, y - 3); row <= std::min(image.height() - 1, y + 3); ++row)
        for (int x = left; x <= right; ++x) {
            const QColor c = image.pixelColor(x, row);
            if (c.hsvSaturation() < 20 && c.value() < 220 && c.value() > 100)
                ++n;
        }
    return n;
}

// How many pixels of a row (and the rows either side) have the hue of a colour, between two
// columns: lines drawn smoothly blend with the white ground but keep their hue.
int pixelsNear(const QImage& image, int y, int left, int right, const QColor& color) {
    int n = 0;
    for (int row = std::max(0, y - 1); row <= std::min(image.height() - 1, y + 1); ++row)
        for (int x = left; x <= right; ++x) {
            const QColor c = image.pixelColor(x, row);
            const int hueGap = std::abs(c.hsvHue() - color.hsvHue());
            if (c.hsvSaturation() > 50 && std::min(hueGap, 360 - hueGap) < 20)
                ++n;
        }
    return n;
}
} // namespace

class TestProgressChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The days' tab turns to the lessons of the student who opened his statistics, and back; a
    // lesson kept while the tab was away is there when it is shown again.
    void daysTabShowsTheStudentsLessons() {
        WindowRig rig;
        rig.registerStudent(QStringLiteral("Боря"), QStringLiteral("secret"));
        TableStore& store = rig.trainer->store();
        const qint64 boris = store.tbluser.asInt(UserField::IdUser);
        rig.registerStudent(QStringLiteral("Аня"), QStringLiteral("secret"));
        const qint64 anna = store.tbluser.asInt(UserField::IdUser);
        addLesson(store, boris, 300, 0);
        addLesson(store, anna, 90, 4);
        addLesson(store, anna, 110, 2);
        rig.replaceText(Ctl::edpsw, QStringLiteral("secret"));
        rig.clickButton(Ctl::btnStat);
        rig.window->pages()->setCurrentIndex(4);
        QTest::qWait(0);

        auto* toggle = rig.window->findChild<QPushButton*>(QStringLiteral("progressToggle"));
        auto* chart = rig.window->findChild<ProgressChart*>();
        QVERIFY(toggle && chart);
        QVERIFY(!chart->isVisible());
        QVERIFY(rig.window->findChild<DailyChart*>()->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(chart->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("По дням"));
        QCOMPARE(chart->chart().name, QStringLiteral("Аня"));
        QCOMPARE(chart->chart().points.size(), 2);
        QCOMPARE(chart->chart().points.last().speed(), 110.0);
        const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(rig.window->grab().save(QDir(folder).filePath(QStringLiteral("progress-tab.png"))));

        rig.window->pages()->setCurrentIndex(2);
        addLesson(store, anna, 130, 0);
        rig.window->pages()->setCurrentIndex(4);
        QTest::qWait(0);
        QCOMPARE(chart->chart().points.size(), 3);

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!chart->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("По урокам"));
    }

    // An unfinished lesson is a grey ring off the lines: its speed of 180 is shown, not joined.
    void unfinishedLessonIsGreyed() {
        ProgressChart chart;
        chart.resize(600, 320);
        chart.setChart(chartOf({50, 60, 180, 70}, 100, 4, {3}));
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
        const QRectF plot = ProgressPicture::plotRect(QRectF(chart.rect()).adjusted(0, 0, -1, -1));
        const Progress::Scale speed = Progress::scaleFor(180, 5);
        const int x3 = int(std::lround(plot.left() + plot.width() * 2 / 3));
        const int y3 = int(std::lround(plot.bottom() - 180 / speed.top() * plot.height()));
        QCOMPARE(pixelsNear(image, y3, x3 - 3, x3 + 3, SpeedColor), 0);
        QVERIFY(greyNear(image, y3, x3 - 6, x3 + 6) > 0);
    }

    // The speed's norm and line stand where the left scale puts them, the errors' norm on the
    // right scale; a point of the plot names its lesson.
    void linesStandOnTheirScales() {
        ProgressChart chart;
        chart.resize(600, 320);
        chart.setChart(chartOf({50, 60, 180, 70}, 100, 4));
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
        if (!qEnvironmentVariableIsEmpty("VENDRIX_SHOTS"))
            image.save(qEnvironmentVariable("VENDRIX_SHOTS") + QStringLiteral("/progress.png"));
        const QRectF plot = ProgressPicture::plotRect(QRectF(chart.rect()).adjusted(0, 0, -1, -1));
        const Progress::Scale speed = Progress::scaleFor(180, 5);
        const Progress::Scale percent = Progress::scaleFor(40, 5);
        QCOMPARE(speed.top(), 250.0);
        const int normY = int(std::lround(plot.bottom() - 100 / speed.top() * plot.height()));
        const int errorY = int(std::lround(plot.bottom() - 4 / percent.top() * plot.height()));
        const int emptyY = int(std::lround(plot.bottom() - 230 / speed.top() * plot.height()));
        const int left = int(plot.left()) + 2, right = int(plot.right()) - 2;
        // Dashed lines across the plot: about half their pixels are inked.
        QVERIFY2(pixelsNear(image, normY, left, right, SpeedColor) > (right - left) / 3,
                 qPrintable(QString::number(pixelsNear(image, normY, left, right, SpeedColor))));
        QVERIFY(pixelsNear(image, errorY, left, right, ErrorColor) > (right - left) / 3);
        QCOMPARE(pixelsNear(image, emptyY, left, right, SpeedColor), 0);
        // The third lesson's dot, at 180.
        const int x3 = int(std::lround(plot.left() + plot.width() * 2 / 3));
        const int y3 = int(std::lround(plot.bottom() - 180 / speed.top() * plot.height()));
        QVERIFY(pixelsNear(image, y3, x3 - 2, x3 + 2, SpeedColor) > 0);

        QCOMPARE(chart.lessonAt(QPoint(x3, y3)), 2);
        QCOMPARE(chart.lessonAt(QPoint(int(plot.left()), int(plot.center().y()))), 0);
        QCOMPARE(chart.lessonAt(QPoint(2, 2)), -1);
    }

    // No lesson yet: the norms and a word instead of lines.
    void withoutLessons() {
        ProgressChart chart;
        chart.resize(400, 260);
        chart.setChart(chartOf({}, 100, 5));
        QCOMPARE(chart.lessonAt(chart.rect().center()), -1);
        QImage image = chart.grab().toImage();
        QVERIFY(!image.isNull());
    }
};

QTEST_MAIN(TestProgressChart)
#include "tst_progresschart.moc"
