#include "WindowRig.h"

#include "ui/AboutBox.h"
#include "ui/OwnWidgetNames.h"
#include "ui/stats/KeyboardMapWidget.h"

#include <QAction>
#include <QHash>
#include <QSet>

namespace {

// Every control the form model knows: the names of ControlNames.h, numbered families spelt out.
QList<ControlName> declaredControls() {
    QList<ControlName> all;
#define VENDRIX_CONTROL(name) all << Ctl::name;
#define VENDRIX_CONTROL_AS(id, name) all << Ctl::id;
#define VENDRIX_FAMILY(id, prefix, first, last)                                                              \
    for (int n = first; n <= last; ++n)                                                                      \
        all << ControlName::numbered(Ctl::id, n);
#include "platform/ControlNames.h"
#undef VENDRIX_CONTROL
#undef VENDRIX_CONTROL_AS
#undef VENDRIX_FAMILY
    return all;
}

// Names of the model with no widget of their own, and why.
const QSet<QString> withoutWidget = {
    // The student list's columns: each of its rows has its own (dbeduser:0 .. dbeduser:3).
    QStringLiteral("dbeduser"),
    QStringLiteral("dbedskorost"),
    QStringLiteral("dbedAritm"),
    QStringLiteral("dbedError"),
    QStringLiteral("dbedurok"),
    // In the map's family of labels, but the space bar's errors are spelt l190.
    QStringLiteral("L190"),
    // Headings for grids that cannot title their columns; these grids title them themselves.
    QStringLiteral("Memo1"),
    QStringLiteral("Memo2"),
    QStringLiteral("Memo3"),
};

} // namespace

// The names that tie the model to the window fail loudly: every control of the model has its
// widget (or its painting) in the real window, and every named widget of the window is a control
// of the model, one of the window's own listed widgets, or a part Qt names itself.
class TestBoundControls : public QObject {
    Q_OBJECT

    // The window with every page built: a page is made when its tab first becomes visible.
    static void buildEveryPage(WindowRig& rig) {
        rig.window->lessonPage();
        for (ControlName tab : Navigation::tabs())
            rig.form().setVisible(tab, true);
        QTest::qWait(0);
    }

private slots:
    void everyControlHasItsWidget() {
        WindowRig rig;
        buildEveryPage(rig);
        QSet<ControlName> painted;
        if (auto* map = rig.window->findChild<KeyboardMapWidget*>())
            painted = map->names();
        QVERIFY(!painted.isEmpty());
        QWidget* about = rig.window->about();
        QStringList missing;
        for (ControlName name : declaredControls()) {
            const QString text = name.toString();
            // A widget, a timer or a menu action of the window, a label the map paints, or a
            // part of the About box.
            if (withoutWidget.contains(text) || rig.window->objectName() == text ||
                rig.window->findChild<QObject*>(text) || painted.contains(name) ||
                about->objectName() == text || about->findChild<QObject*>(text))
                continue;
            missing << text;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // The list of exceptions stays true: none of them has a widget after all.
        for (const QString& text : withoutWidget)
            QVERIFY2(!rig.window->findChild<QObject*>(text) &&
                         !painted.contains(ControlName::fromString(text)),
                     qPrintable(text));
    }

    void everyNamedWidgetIsAControl() {
        WindowRig rig;
        buildEveryPage(rig);
        QHash<QString, int> controls;
        QStringList strangers;
        QList<QWidget*> widgets = rig.window->findChildren<QWidget*>();
        widgets.prepend(rig.window.get());
        for (QWidget* w : widgets) {
            const QString name = w->objectName();
            if (name.isEmpty() || w->window() != rig.window.get())
                continue;
            if (ControlName::fromString(name).isKnown())
                ++controls[name];
            else if (!OwnWidgetNames::contains(name) && !OwnWidgetNames::isQtPart(name))
                strangers << name;
        }
        QVERIFY2(strangers.isEmpty(), qPrintable(strangers.join(u' ')));
        QVERIFY(controls.size() > 100);
        // The model's state goes to one widget per name: a second one would never follow it.
        QStringList twice;
        for (auto it = controls.cbegin(); it != controls.cend(); ++it)
            if (it.value() > 1)
                twice << it.key();
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u' ')));
    }
};

QTEST_MAIN(TestBoundControls)
#include "tst_boundcontrols.moc"
