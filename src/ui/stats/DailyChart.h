#pragma once

#include <QDate>
#include <QVector>
#include <QWidget>

class Table;

// A picture of the student's days beside the per-day grid: the day's average speed as bars
// (characters per minute, left axis) and its share of errors as a line (percent, right axis),
// one day after another in the order of the grid's rows. It follows the per-day table's view.
class DailyChart : public QWidget {
    Q_OBJECT
public:
    struct Day {
        QDate date;
        double speed = 0;
        double errorShare = 0;
        bool typed = false; // a day without characters has no share of errors
    };

    explicit DailyChart(Table& days, QWidget* parent = nullptr);

    const QVector<Day>& days() const { return m_days; }
    // Reads the rows of the view again (the table signals it; tests may call it).
    void reload();

    // The month and day of a date in the user's short form, without the year ("02.03").
    static QString dayText(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect plotRect() const;
    int dayAt(const QPoint& point) const;

    Table& m_table;
    QVector<Day> m_days;
};
