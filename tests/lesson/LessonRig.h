#pragma once

#include "lesson/LessonEngine.h"
#include "support/ContextRig.h"
#include "support/Fixtures.h"
#include "trainer/form/LessonForm.h"

#include <QFile>

// A lesson without a window: a fresh store in a temporary folder, one student, fake clock,
// sound and dialogs, and a typist who presses keys at exact moments. The lesson's controls
// follow it as in the trainer, for the cases that check what the panel shows.
struct LessonRig : ContextRig {
    LessonEngine engine{ctx};
    LessonForm lessonForm{form, engine};
    qint64 student = 0;
    int showMapCalls = 0;
    int judgeCalls = 0;

    explicit LessonRig(const Fixtures::StudentData& data = {}) {
        store.open(dir.path());
        student = Fixtures::addStudent(store, clock.today(), data);
        ctx.hooks.showExerciseMap = [this] { ++showMapCalls; };
        ctx.hooks.judgeExercise = [this] { ++judgeCalls; };
        nav.setShowStep(Ctl::tbsh1, [this] { engine.startLesson(); });
        lessonForm.initControls();
        nav.windowShown();
    }

    void startExercise(const QString& text) {
        Fixtures::setExerciseText(store, 1, text);
        lesson.WorkMode = WorkMode::Urok;
        nav.lessonAccepted();
    }
    // A lesson file of these bytes in the rig's folder; its path (empty when it cannot be written).
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
    }
    void startFile(const QString& path) {
        dialogs.fileNames.enqueue(path);
        lesson.WorkMode = WorkMode::Fail;
        nav.lessonAccepted();
    }

    // One key: down, its character (if any), up; then the clock moves on by `gap` ms.
    void key(int code, QChar character = QChar(), qint64 gap = 0) {
        if (engine.keyDown(code) && !character.isNull())
            engine.keyPress(character);
        engine.keyUp(code);
        clock.advance(gap);
    }
    void typeChar(QChar c, qint64 gap = 0) {
        if (c == QLatin1Char('\n'))
            key(Key::Enter, QChar(13), gap);
        else
            key(Key::Other, c, gap);
    }
    void type(const QString& text, qint64 gap = 0) {
        for (QChar c : text)
            typeChar(c, gap);
    }
    void enter(qint64 gap = 0) { key(Key::Enter, QChar(13), gap); }
    void backspace(qint64 gap = 0) { key(Key::Backspace, QChar(8), gap); }
    void esc(qint64 gap = 0) { key(Key::Esc, QChar(27), gap); }

    const LessonProgress& progress() const { return engine.progress(); }
    // The cursor's column in the current line (0-based), as the cue shows it.
    int column() const { return engine.progress().column; }

    QString label(int n) const {
        const ControlName labels[] = {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6,
                                      Ctl::Label7, Ctl::Label8, Ctl::Label9};
        return form.text(labels[n - 3]);
    }

    // The student's row of one character in bukva2.db: summa, error, time.
    struct KeyStat {
        qint64 summa = -1, error = -1;
        double time = -1;
    };
    KeyStat keyStat(int row) {
        Table& keys = store.tblbukva2;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(student));
        keys.first();
        for (int i = 0; i < row; ++i)
            keys.next();
        return {keys.asInt(BukvaField::Summa), keys.asInt(BukvaField::Error), keys.asFloat(BukvaField::Time)};
    }
    int keyRowCount() {
        store.tblbukva2.setFilter(QString());
        return store.tblbukva2.recordCount();
    }
};
