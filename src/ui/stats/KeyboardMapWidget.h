#pragma once

#include "platform/ControlName.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class FormModel;

// The keyboard picture of the statistics tab, painted from the map's layout (KeyboardMap) and
// from the label texts and frame flags that the statistics logic keeps in the form model:
// faces in finger colours, the character above each face, three value lines inside it, the
// etched frames that cover a face when filled, the space bar, the legend and the title.
class KeyboardMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardMapWidget(FormModel& form, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {741, 362}; }
    // The model entries this picture shows; the page's mirror repaints it when one changes.
    const QSet<ControlName>& names() const { return m_names; }

    // What the last painting showed: the text of a label and whether a key's frame was filled.
    QString paintedText(ControlName name) const { return m_painted.value(name); }
    bool paintedFilled(int key) const { return m_paintedFilled.contains(key); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(ControlName name, const QString& fallback = QString()) const;
    // Draws a label's text with its top at `top`; a background when `ground` is valid. A value too
    // wide for `room` pixels is drawn in a narrower size so that it stays on its key.
    void drawLabel(QPainter& p, ControlName name, int left, int top, const QFont& font, int room,
                   const QColor& ground = QColor());
    // The steps of a painting, bottom to top.
    void drawFaces(QPainter& p);
    void drawValues(QPainter& p);
    void drawFrames(QPainter& p);
    void drawCharacters(QPainter& p);
    void drawSpaceBar(QPainter& p);
    void drawLegend(QPainter& p);
    void drawTitle(QPainter& p);

    FormModel& m_form;
    QSet<ControlName> m_names; // the model entries this picture shows
    QHash<ControlName, QString> m_painted;
    QSet<int> m_paintedFilled;
};
