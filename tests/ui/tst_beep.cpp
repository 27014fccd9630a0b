#include "ui/Beep.h"

#include <QTemporaryDir>
#include <QTest>

// The beep loads its sound module only when asked, and beeps in any case.
class TestBeep : public QObject {
    Q_OBJECT
private slots:
    void fallsBackWithoutTheModule();
    void loadsTheModuleOnDemand_data();
    void loadsTheModuleOnDemand();
};

void TestBeep::fallsBackWithoutTheModule() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    Beep beep(QStringList{empty.path()});
    QVERIFY(!beep.prepare());
    QVERIFY(!beep.loaded());
    beep.beep();
    QVERIFY(!beep.prepare());
}

void TestBeep::loadsTheModuleOnDemand_data() {
    QTest::addColumn<bool>("beepFirst");
    QTest::addRow("prepared") << false;
    QTest::addRow("first beep prepares") << true;
}

void TestBeep::loadsTheModuleOnDemand() {
    QFETCH(bool, beepFirst);
    if (Beep::moduleFileName().isEmpty())
        QSKIP("built without Qt Multimedia: no sound module");
    // The test program lives in another build folder than the module, as the start-up probes do.
    Beep beep;
    QVERIFY(!beep.loaded());
    if (beepFirst)
        beep.beep();
    const bool plays = beep.prepare();
    QVERIFY(beep.loaded());
    // Without an audio output on the machine the module is loaded but the system beep stays.
    QCOMPARE(beep.prepare(), plays);
    beep.beep();
}

QTEST_MAIN(TestBeep)
#include "tst_beep.moc"
