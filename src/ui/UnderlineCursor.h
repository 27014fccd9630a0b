#pragma once

#include <QLabel>

// The cursor overlay re0: it underlines the expected character of the source view where that
// view already shows the character, and writes its text underlined only where the view shows
// nothing (the "Enter" cue after a line's end). It paints no background, so it never covers the
// accents of the next line that reach up into the current one.
class UnderlineCursor : public QLabel {
    Q_OBJECT
public:
    explicit UnderlineCursor(QWidget* parent = nullptr);

    // Whether the text itself is drawn (the cue) or only its underline (a character of the view).
    void setTextDrawn(bool drawn);
    bool isTextDrawn() const { return m_textDrawn; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_textDrawn = false;
};
