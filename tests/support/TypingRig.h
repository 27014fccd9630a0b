#pragma once

#include "lesson/LessonEngine.h"
#include "platform/FormModel.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "trainer/Trainer.h"

#include <QTemporaryDir>

// A trainer on a folder of its own (on the test server, its own schema) with a fake clock: its
// students, all with the password "secret", type the first `exercises` exercises of the base,
// each of them `text`, at exact speeds.
struct TypingRig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};
    const QString text;

    TypingRig(const QDateTime& now, const QString& exerciseText, int exercises)
        : clock(now), text(exerciseText) {
        trainer.start(dir.path());
        trainer.windowShown();
        for (int n = 1; n <= exercises; ++n)
            Fixtures::setExerciseText(trainer.store(), n, text);
    }
    FormModel& form() { return trainer.form(); }
    // Registers a student with these norms (errors: 20 %); he is the one selected then.
    qint64 registerStudent(const QString& name, int speedNorm, int rhythmNorm) {
        form().setText(Ctl::eduser, name);
        form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
        Table& users = trainer.store().tbluser;
        users.edit();
        users.setInt(UserField::Skorost, speedNorm);
        users.setInt(UserField::Aritm, rhythmNorm);
        users.setInt(UserField::Error, 20);
        users.post();
        return users.asInt(UserField::IdUser);
    }
    // Each key `gap` milliseconds after the one before.
    void type(const QString& keys, qint64 gap) {
        for (QChar c : keys) {
            if (trainer.keyDown(Key::Other))
                trainer.keyPress(c);
            trainer.keyUp(Key::Other);
            clock.advance(gap);
        }
    }
    // The selected student starts his next exercise.
    void start() {
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnGo);
    }
    void exercise(qint64 gap) {
        start();
        type(text, gap);
    }
};
