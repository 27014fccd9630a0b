/*
 * Test doubles for the clock, sound and dialog services. The clock moves only when a test sets or
 * advances it, and the sound counts its beeps. The dialogs log each box as a kind and a text, and
 * take their answers from queues the test fills beforehand. An empty queue answers as a cancel
 * would, with false or an empty string. A test may hook whileOpen to act at the moment a box
 * appears, before its answer is taken.
 */
#pragma once

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"

#include <QQueue>
#include <QStringList>

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)))
        : m_now(std::move(start)), m_utc(m_now.toUTC()) {}
    QDateTime now() const override { return m_now; }
    QDateTime nowUtc() const override { return m_utc; }
    void set(const QDateTime& moment) {
        m_now = moment;
        m_utc = moment.toUTC();
    }
    void advance(qint64 milliseconds) {
        m_now = m_now.addMSecs(milliseconds);
        m_utc = m_utc.addMSecs(milliseconds);
    }

private:
    QDateTime m_now;
    QDateTime m_utc;
};

class FakeSound final : public Sound {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Records every box shown and answers questions and file dialogs from queues.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "information", "warning", "error", "question", "file", "save"
        QString text;
    };
    void information(const QString& text) override { record("information", text); }
    void warning(const QString& text) override { record("warning", text); }
    void error(const QString& text) override { record("error", text); }
    bool askYesNo(const QString& title, const QString& text) override {
        // A question is recorded as its title and text joined by a bar: "Delete?" and "Sure" give
        // "Delete?|Sure". The record, and so whileOpen, comes before the dequeue, so a hook may
        // still enqueue the answer.
        record("question", title + QLatin1Char('|') + text);
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QString askNewPassword(const QString& title, const QString& text) override {
        // Recorded as kind "password", besides the kinds listed at Shown.
        record("password", title + QLatin1Char('|') + text);
        return newPasswords.isEmpty() ? QString() : newPasswords.dequeue();
    }
    QString openFileName(const QString& filter) override {
        record("file", filter);
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    QString saveFileName(const QString& filter) override {
        record("save", filter);
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }

    QStringList texts() const {
        QStringList all;
        for (const auto& s : shown)
            all << s.text;
        return all;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    // Empties only the log; queued answers and whileOpen stay as they are.
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QQueue<bool> answers;
    QQueue<QString> fileNames;
    QQueue<QString> newPasswords; // answers to askNewPassword; none left: cancelled
    // Called while a box is open, as the window's timers keep ticking then.
    std::function<void()> whileOpen;

private:
    void record(const char* kind, const QString& text) {
        shown.append({QString::fromLatin1(kind), text});
        if (whileOpen)
            whileOpen();
    }
};
