#include "QtTexts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

bool g_loaded = false;

// Loads the texts as a context menu is about to be built, then goes.
class ContextMenuWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu)
            QtTexts::load();
        return false;
    }
};

ContextMenuWatch* g_watch = nullptr;

} // namespace

namespace QtTexts {

void watch()
{
    if (g_loaded || g_watch || !QCoreApplication::instance())
        return;
    g_watch = new ContextMenuWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
}

void load()
{
    if (g_loaded || !QCoreApplication::instance())
        return;
    g_loaded = true;
    if (g_watch) {
        g_watch->deleteLater(); // removes its filter; it may be inside its own eventFilter now
        g_watch = nullptr;
    }
    auto* texts = new QTranslator(QCoreApplication::instance());
    if (texts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
    else
        delete texts;
}

bool loaded() { return g_loaded; }

} // namespace QtTexts
