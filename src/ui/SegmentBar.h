#pragma once

#include <QWidget>
#include <functional>

#include "platform/Color.h"

// A bar of small segments, the first `position` of them filled, each in the colour that a
// callback gives for its index (the arrhythmia bar p7).
class SegmentBar : public QWidget {
    Q_OBJECT
public:
    explicit SegmentBar(QWidget* parent = nullptr);

    void setSegments(int count) {
        m_segments = qMax(1, count);
        update();
    }
    void setPosition(int position);
    int position() const { return m_position; }
    void setColorOf(std::function<Color(int)> colorOf) {
        m_colorOf = std::move(colorOf);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_segments = 100;
    int m_position = 0;
    std::function<Color(int)> m_colorOf;
};
