#include "platform/Error.h"
#include "platform/FormModel.h"

#include <QSignalSpy>
#include <QTest>

// The form model takes only the names of ControlNames.h, in every build: a name it does not
// know is a fault of the program and throws, whether it is read or written.
class TestFormModel : public QObject {
    Q_OBJECT
private slots:
    void unknownNameIsRefused_data() {
        QTest::addColumn<ControlName>("name");
        QTest::addRow("no name") << ControlName();
        QTest::addRow("a misspelt objectName") << ControlName::fromString(u"Lable7");
        QTest::addRow("past the end of a family") << ControlName::numbered(Ctl::L, 192);
    }
    void unknownNameIsRefused() {
        QFETCH(ControlName, name);
        FormModel form;
        QSignalSpy changes(&form, &FormModel::changed);
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.state(name));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.text(name));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.isVisible(name));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setText(name, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setEnabled(name, false));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setChecked(name, true));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setSize(name, 1, 1));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setPosition(name, 1));
        QVERIFY_THROWS_EXCEPTION(ProgramError, form.setTone(name, Tone::Bad));
        QVERIFY(changes.isEmpty());
        QVERIFY(form.names().isEmpty());
        // The error names the control, for the one who has to find it.
        try {
            form.setText(name, QString());
        } catch (const ProgramError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(name.toString()));
        }
    }

    void knownNamesAreTaken() {
        FormModel form;
        QCOMPARE(form.text(Ctl::Label7), QString()); // never set: the start state
        form.setText(Ctl::Label7, QStringLiteral("00:01"));
        form.setText(ControlName::numbered(Ctl::L, 191), QStringLiteral("5"));
        QCOMPARE(form.text(Ctl::Label7), QStringLiteral("00:01"));
        QCOMPARE(form.text(ControlName::fromString(u"L191")), QStringLiteral("5"));
    }

    // A tone is announced once per real change, like every other property.
    void toneChangesAreAnnounced() {
        FormModel form;
        QSignalSpy changes(&form, &FormModel::changed);
        QCOMPARE(form.tone(Ctl::lb4), Tone::Normal);
        form.setTone(Ctl::lb4, Tone::Good);
        form.setTone(Ctl::lb4, Tone::Good);
        form.setTone(Ctl::lb4, Tone::Bad);
        QCOMPARE(form.tone(Ctl::lb4), Tone::Bad);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(1).value<FormModel::Property>(), FormModel::Tone);
    }
};

QTEST_GUILESS_MAIN(TestFormModel)
#include "tst_formmodel.moc"
