#pragma once

#include "ScriptedDialogs.h"
#include "lesson/LessonEngine.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/TeacherFile.h"
#include "trainer/Trainer.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A real main window on fresh tables in a temporary folder, with a clock that stands still
// and message boxes answered at once (their texts recorded).
struct WindowRig {
    WindowRig() {
        trainer = std::make_unique<Trainer>(clock, sound, dialogs, PasswordHash(), teacher.path());
        useTestBackend(trainer->store());
        window = std::make_unique<MainWindow>(*trainer);
        dialogs.real.setOwner(window.get());
        trainer->start(dir.path());
        window->show();
        trainer->windowShown();
        QTest::qWait(0);
    }

    template <typename T = QWidget> T* find(ControlName name) const {
        return window->findChild<T*>(name.toString());
    }
    FormModel& form() const { return trainer->form(); }
    ControlName shownTab() const { return Navigation::tabs().value(window->pages()->currentIndex()); }
    QList<ControlName> visibleTabs() const {
        QList<ControlName> visible;
        for (int i = 0; i < Navigation::tabs().size(); ++i)
            if (window->pages()->isTabVisible(i))
                visible << Navigation::tabs().at(i);
        return visible;
    }
    void clickButton(ControlName name) const {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name.toString()));
        QVERIFY2(button->isEnabled(), qPrintable(name.toString()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types text into a widget one character at a time, with its text (Cyrillic included).
    void type(QWidget* widget, const QString& text, int millisecondsPerKey = 0) {
        for (QChar ch : text) {
            clock.advance(millisecondsPerKey);
            if (ch == QLatin1Char('\n')) {
                QTest::keyClick(widget, Qt::Key_Return);
                continue;
            }
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    void replaceText(ControlName editName, const QString& text) {
        auto* edit = find<QLineEdit>(editName);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        type(edit, text);
    }
    // Registers a student through the registration group and picks it in the list.
    void registerStudent(const QString& name, const QString& password) {
        replaceText(Ctl::eduser, name);
        replaceText(Ctl::edPassword, password);
        clickButton(Ctl::btnReg);
    }

    QTemporaryDir dir;
    TeacherFile teacher{QStringLiteral("учитель")}; // set by the computer's administrator
    FakeClock clock;
    FakeSound sound;
    ScriptedDialogs dialogs;
    std::unique_ptr<Trainer> trainer;
    std::unique_ptr<MainWindow> window;
};
