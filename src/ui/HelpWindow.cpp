/*
 * Builds a separate top-level help window around a text browser. The browser is filled with an
 * HTML file from the program's resources, or with a short message when the resource cannot be
 * opened.
 */
#include "HelpWindow.h"

#include "Fonts.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// The Qt::Window flag makes this a window of its own even though it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Помощь — Клавиатурный тренажер \"Vendrix\""));
    resize(760, 600);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setFont(Fonts::ui(13));
    // Links to the outside are the system's to open; the help has none of its own pages.
    m_browser->setOpenExternalLinks(true);
    m_browser->setHtml(document());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

QString HelpWindow::document() {
    QFile file(QStringLiteral(":/ui/help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>Справка не найдена.</p>");
    return QString::fromUtf8(file.readAll());
}
