#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help, shown in a window of its own inside the program (no browser needed). One
// window serves every "Помощь": asked again, it comes to the front.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return m_browser; }
    // The help document, from the program's own resources.
    static QString document();

private:
    QTextBrowser* m_browser;
};
