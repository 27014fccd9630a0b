/*
 * Tests how ControlName turns text into a control name. Only declared names and members of a
 * declared numbered family are known; any other text gives a null, unknown name. Known names give
 * back exactly the text they came from. numbered() gives the same name as the matching text,
 * whether the result is a declared constant or a family member.
 */
#include "platform/ControlName.h"

#include <QTest>

// Control names come from the declared list or from a declared family; anything else is no
// control, which the form model refuses in every build.
class TestControlName : public QObject {
    Q_OBJECT
private slots:
    void fromString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        QTest::addRow("declared") << QStringLiteral("Label7") << true;
        QTest::addRow("declared, not an identifier") << QStringLiteral("stbar1:2") << true;
        QTest::addRow("family, first") << QStringLiteral("L1") << true;
        // The L family runs from 1 to 191, so 192 is outside it.
        QTest::addRow("family, last") << QStringLiteral("L191") << true;
        QTest::addRow("family, past the last") << QStringLiteral("L192") << false;
        QTest::addRow("family, before the first") << QStringLiteral("dr0") << false;
        // Numbers are matched as written, so a leading zero or a missing number makes the name
        // unknown; matching is also case-sensitive.
        QTest::addRow("family, leading zero") << QStringLiteral("dr07") << false;
        QTest::addRow("family, no number") << QStringLiteral("rbtn") << false;
        QTest::addRow("misspelt") << QStringLiteral("Lable7") << false;
        QTest::addRow("case differs") << QStringLiteral("label7") << false;
        QTest::addRow("Qt's own") << QStringLiteral("qt_tabwidget_stackedwidget") << false;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("Cyrillic") << QStringLiteral("Метка7") << false;
    }
    void fromString() {
        QFETCH(QString, text);
        QFETCH(bool, known);
        const ControlName name = ControlName::fromString(text);
        QCOMPARE(!name.isNull(), known);
        QCOMPARE(name.isKnown(), known);
        if (known)
            QCOMPARE(name.toString(), text);
    }

    void numberedEqualsDeclaredText() {
        // A numbered name that equals a declared constant compares equal to that constant.
        QCOMPARE(ControlName::numbered(Ctl::stbar1Panel, 2), Ctl::stbar1Norms);
        QCOMPARE(ControlName::numbered(Ctl::L, 45), ControlName::fromString(u"L45"));
        QCOMPARE(ControlName::numbered(Ctl::L, 45).toString(), QStringLiteral("L45"));
        QVERIFY(ControlName::numbered(Ctl::rbtn, 3) != ControlName::numbered(Ctl::rbtn, 4));
    }

    void declaredConstantsAreKnown() {
        for (ControlName name : {Ctl::Label7, Ctl::tbsh1, Ctl::re0, Ctl::DBNavigator2First, Ctl::l190})
            QVERIFY2(name.isKnown(), qPrintable(name.toString()));
        // A default-constructed ControlName is not known.
        QVERIFY(!ControlName().isKnown());
    }
};

QTEST_GUILESS_MAIN(TestControlName)
#include "tst_controlname.moc"
