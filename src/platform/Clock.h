#pragma once

#include <QDateTime>

// Every moment the trainer uses comes from here, so tests can type at exact speeds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same moment in UTC, for spans between moments: the span of two local times asks the
    // system for the time zone twice (a file system call each on Linux), one of two UTC times
    // is a subtraction.
    virtual QDateTime nowUtc() const { return now().toUTC(); }
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
};
