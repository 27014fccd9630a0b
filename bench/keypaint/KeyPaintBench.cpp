// The time from a key event of the typing field to the finished repaint of everything it changes
// (typing field, lesson panel, the lesson keyboard), in the real window on the offscreen platform:
// 500 correct keys of an exercise, in rounds that alternate the keyboard off and on. Prints the
// median and 99th percentile of each and the ratio of the medians, and the paint events per key.
#include "support/Fixtures.h"
#include "support/Percentiles.h"
#include "ui/WindowRig.h"

#include "ui/KeyboardPanel.h"
#include "ui/LessonKeyboardWidget.h"
#include "ui/LessonPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int KeysPerSide = 500;
constexpr int Rounds = 10;

// Counts the paint events that a key causes anywhere in the window.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QHash<QString, int> byWidget;

protected:
    bool eventFilter(QObject* o, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            byWidget[QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(':') +
                     o->objectName()]++;
        }
        return false;
    }
};

QString lessonText() {
    const QString line = QStringLiteral("съешь же ещё этих мягких французских булок, да выпей чаю");
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

void sendKey(QWidget* re, QChar ch) {
    const bool enter = ch == QLatin1Char('\n');
    const int key = enter ? Qt::Key_Return : Qt::Key_unknown;
    const QString text = enter ? QStringLiteral("\r") : QString(ch);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(re, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(re, &release);
}

// Delivers the key, then every repaint the window has pending.
void keyToScreen(QWidget* re, QChar ch) {
    sendKey(re, ch);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void keyPaint(benchmark::State& state) {
    for (auto _ : state) {
        WindowRig rig;
        Fixtures::setExerciseText(rig.trainer->store(), 1, lessonText());
        rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
        rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
        rig.clickButton(Ctl::btnGo);
        QTextEdit* re = rig.window->lessonPage()->re();
        re->setFocus();
        QCheckBox* toggle = rig.window->keyboardPanel()->toggle();
        PaintCounter counter;
        for (QWidget* w : rig.window->findChildren<QWidget*>())
            w->installEventFilter(&counter);

        const QString text = lessonText();
        Percentiles off, on;
        int paintsOff = 0, paintsOn = 0;
        int position = 0;
        for (int round = 0; round < 2 * Rounds; ++round) {
            const bool keyboard = round % 2 == 1;
            if (toggle->isChecked() != keyboard)
                toggle->click();
            QApplication::processEvents();
            Percentiles& side = keyboard ? on : off;
            counter.paints = 0;
            for (int i = 0; i < KeysPerSide / Rounds; ++i) {
                const QChar ch = text.at(position++);
                side.time([&] { keyToScreen(re, ch); });
            }
            (keyboard ? paintsOn : paintsOff) += counter.paints;
        }
        if (qEnvironmentVariableIsSet("KEYPAINT_WIDGETS"))
            for (auto it = counter.byWidget.begin(); it != counter.byWidget.end(); ++it)
                std::printf("%6d %s\n", it.value(), qPrintable(it.key()));
        const double ratio = on.median() / off.median();
        off.print("key to repaint, keyboard off");
        on.print("key to repaint, keyboard on");
        std::printf("ratio of medians on/off %.2f; paint events per key: off %.1f, on %.1f\n", ratio,
                    double(paintsOff) / KeysPerSide, double(paintsOn) / KeysPerSide);
        state.counters["off_median_us"] = off.median();
        state.counters["on_median_us"] = on.median();
        state.counters["on_p99_us"] = on.p99();
        state.counters["ratio"] = ratio;
    }
}
BENCHMARK(keyPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
