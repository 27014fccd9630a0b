#pragma once

#include "stats/Progress.h"

#include <QWidget>

// The chart of a student's progress lesson by lesson (ProgressPicture), with the figures of a
// lesson as its tooltip. It shows the chart it is given; the page that holds it reads it.
class ProgressChart : public QWidget {
    Q_OBJECT
public:
    explicit ProgressChart(QWidget* parent = nullptr);

    void setChart(const Progress::Chart& chart);
    const Progress::Chart& chart() const { return m_chart; }
    // The lesson (0-based) whose place is nearest to `point` on the plot; -1 off the plot.
    int lessonAt(const QPoint& point) const;

    QSize sizeHint() const override { return {480, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Progress::Chart m_chart;
};
