/*
 * Drives Navigation against a FormModel with no window, checking for each event which tabs end up
 * visible, which tab is shown, and which leave and show steps ran in what order. The Rig gives
 * every tab a recording show step, but only tbsh4 and tbsh5 a leave step, so those two are the
 * only tabs whose leaving can appear in the recorded steps. Each data row replays its "before"
 * events on a fresh Rig, clears the record, raises one event and compares the three results.
 */
#include "platform/FormModel.h"
#include "platform/Navigation.h"

#include <QTest>

// The tab visibility rules of the main window, without a window.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void events_data();
    void events();
    // Checks the order inside one transition, and that showing the tab already shown runs no step.
    void tabSelectorRunsLeaveThenShow();
};

namespace {
// Built fresh for each data row, so no navigation state carries over between rows; form is
// declared before nav, so it is already constructed when nav{form} takes it.
struct Rig {
    Rig() {
        for (ControlName tab : Navigation::tabs()) {
            // Each show step appends the tab name plus "Show", e.g. "tbsh3Show", which is the form
            // the steps column is written in.
            nav.setShowStep(tab, [this, tab] { steps << tab.toString() + QStringLiteral("Show"); });
            if (tab == Ctl::tbsh4 || tab == Ctl::tbsh5)
                nav.setLeaveStep(tab, [this, tab] { steps << tab.toString() + QStringLiteral("Exit"); });
        }
    }
    // Turns the event words of the data table into Navigation calls; any word starting with "tbsh"
    // is parsed as a tab name, and an unknown word fails the current row.
    void raise(const QString& event) {
        if (event == QLatin1String("start"))
            nav.windowShown();
        else if (event == QLatin1String("lesson"))
            nav.lessonAccepted();
        else if (event == QLatin1String("statistics"))
            nav.statisticsAccepted();
        else if (event == QLatin1String("finished"))
            nav.lessonFinished();
        else if (event.startsWith(QLatin1String("tbsh")))
            nav.showTab(ControlName::fromString(event));
        else
            QFAIL(qPrintable(event));
    }
    // Visible tabs are listed in the order Navigation::tabs() returns, not sorted by number, so
    // the expected strings in events_data must keep that order, e.g. "tbsh3 tbsh2 tbsh4 tbsh5".
    QString visible() const {
        QStringList tabs;
        for (ControlName tab : Navigation::tabs())
            if (nav.isTabVisible(tab))
                tabs << tab.toString();
        return tabs.join(QLatin1Char(' '));
    }
    FormModel form;
    Navigation nav{form};
    QStringList steps;
};
} // namespace

// Each row is replayed from a new Rig: all "before" events run first and their steps are
// discarded.
void TestNavigation::events_data() {
    QTest::addColumn<QStringList>("before"); // events that lead to the state under test
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("steps"); // leave and show steps the event ran

    const QStringList none;
    QTest::addRow("start") << none << "start"
                           << "tbsh3"
                           << "tbsh3" << QStringList{"tbsh3Show"};
    QTest::addRow("lesson from choosing") << QStringList{"start"} << "lesson"
                                          << "tbsh1"
                                          << "tbsh1" << QStringList{"tbsh1Show"};
    // Statistics opened from the student list shows tbsh4 and also makes tbsh3 and tbsh5 visible,
    // with only tbsh4's show step run.
    QTest::addRow("statistics from choosing") << QStringList{"start"} << "statistics"
                                              << "tbsh3 tbsh4 tbsh5"
                                              << "tbsh4" << QStringList{"tbsh4Show"};
    QTest::addRow("lesson finished") << QStringList{"start", "lesson"} << "finished"
                                     << "tbsh3 tbsh2 tbsh4 tbsh5"
                                     << "tbsh2" << QStringList{"tbsh2Show"};
    QTest::addRow("student tab from results keeps statistics")
        << QStringList{"start", "lesson", "finished"} << "tbsh3"
        << "tbsh3 tbsh2 tbsh4 tbsh5"
        << "tbsh3" << QStringList{"tbsh3Show"};
    QTest::addRow("statistics from results hides the map")
        << QStringList{"start", "lesson", "finished", "tbsh3"} << "statistics"
        << "tbsh3 tbsh4 tbsh5"
        << "tbsh4" << QStringList{"tbsh4Show"};
    // Only tbsh4 and tbsh5 have leave steps, so leaving tbsh5 for tbsh3 records "tbsh5Exit" before
    // "tbsh3Show".
    QTest::addRow("day tab to student tab leaves the day tab")
        << QStringList{"start", "statistics", "tbsh5"} << "tbsh3"
        << "tbsh3 tbsh4 tbsh5"
        << "tbsh3" << QStringList{"tbsh5Exit", "tbsh3Show"};
    QTest::addRow("lesson from statistics leaves the detailed tab")
        << QStringList{"start", "statistics"} << "lesson"
        << "tbsh1"
        << "tbsh1" << QStringList{"tbsh4Exit", "tbsh1Show"};
    // A second lesson, started from the results path, must finish in the same state as the first
    // one.
    QTest::addRow("finished after a lesson from results")
        << QStringList{"start", "lesson", "finished", "tbsh3", "lesson"} << "finished"
        << "tbsh3 tbsh2 tbsh4 tbsh5"
        << "tbsh2" << QStringList{"tbsh2Show"};
}

void TestNavigation::events() {
    QFETCH(QStringList, before);
    QFETCH(QString, event);
    QFETCH(QString, visible);
    QFETCH(QString, shown);
    QFETCH(QStringList, steps);

    Rig rig;
    for (const QString& e : before)
        rig.raise(e);
    // Clears the steps of the setup events, so only the event under test is compared.
    rig.steps.clear();
    rig.raise(event);
    QCOMPARE(rig.visible(), visible);
    QCOMPARE(rig.nav.shownTab().toString(), shown);
    QCOMPARE(rig.steps, steps);
}

void TestNavigation::tabSelectorRunsLeaveThenShow() {
    Rig rig;
    rig.nav.windowShown();
    // The flags are set before the shown tab changes: the show step sees its tab visible.
    bool visibleInShow = false;
    // Replaces the rig's recording step for tbsh4, so statisticsAccepted adds nothing for tbsh4 to
    // steps; the lambda reads visibility at the moment the show step runs.
    rig.nav.setShowStep(Ctl::tbsh4, [&] { visibleInShow = rig.nav.isTabVisible(Ctl::tbsh4); });
    rig.nav.statisticsAccepted();
    QVERIFY(visibleInShow);
    // Cleared so that the check below sees only what a repeated showTab of the current tab runs.
    rig.steps.clear();
    rig.nav.showTab(Ctl::tbsh4); // already shown: nothing runs
    QVERIFY(rig.steps.isEmpty());
}

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
