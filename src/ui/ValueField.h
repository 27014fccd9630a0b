#pragma once

#include <QWidget>

// A value of the student list that is shown and never edited there: drawn the way a line edit
// draws itself (its panel, or no frame, and the text from the left), without being one. The
// list shows twenty of them, and a line edit is a heavy widget to build for that.
class ValueField : public QWidget {
    Q_OBJECT
public:
    explicit ValueField(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // With a frame (the default) the value sits in an edit box; without, on the parent's background.
    void setFrame(bool frame);
    bool hasFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_frame = true;
};
