/*
 * Paints a read-only value the way a line edit would look, without being a line edit. setText and
 * setFrame repaint only when the value actually changes. paintEvent draws the style's line-edit
 * panel when the frame is on, then the text, clipped to the area inside the contents margins.
 */
#include "ValueField.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
constexpr int TextMargin = 2; // a line edit's own margin around its text
} // namespace

ValueField::ValueField(QWidget* parent) : QWidget(parent)
{
    // Turns off the macOS focus ring, which a widget that cannot be edited has no use for.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setBackgroundRole(QPalette::Base);
}

void ValueField::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ValueField::setFrame(bool frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    update();
}

void ValueField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = rect();
    // Without a frame the line width is 0, so the contents rect taken from the style is not inset
    // for a border.
    panel.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    if (m_frame)
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // The text area comes from the style, so the text sits where a real line edit would put it.
    QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    inside.adjust(TextMargin, 0, -TextMargin, 0);
    // Long text is cut at the inner margin instead of running over the frame.
    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
