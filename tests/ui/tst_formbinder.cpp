#include "platform/FormModel.h"
#include "ui/FormBinder.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <stdexcept>

// The one mirror between the form model and the widgets: a page made after the model changed
// joins with one call, takes the model's state and follows it from then on.
class TestFormBinder : public QObject {
    Q_OBJECT
private slots:
    void pageBuiltLateJoins() {
        FormModel form;
        QWidget window;
        FormBinder binder(form);
        binder.join(&window);
        form.setText(Ctl::Label5, QStringLiteral("3"));
        form.setChecked(Ctl::chbxback, true);
        form.setEnabled(Ctl::chbxback, false);

        auto* page = new QWidget(&window);
        auto* label = new QLabel(page);
        label->setObjectName(Ctl::Label5.toString());
        auto* box = new QCheckBox(page);
        box->setObjectName(Ctl::chbxback.toString());
        auto* stranger = new QLabel(QStringLiteral("как было"), page); // no name: not the model's
        QCOMPARE(label->text(), QString());                            // not joined yet

        binder.join(page);
        QCOMPARE(label->text(), QStringLiteral("3"));
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
        QCOMPARE(stranger->text(), QStringLiteral("как было"));

        form.setText(Ctl::Label5, QStringLiteral("4"));
        form.setChecked(Ctl::chbxback, false);
        QCOMPARE(label->text(), QStringLiteral("4"));
        QVERIFY(!box->isChecked());
    }

    // A widget whose name is no control (a misspelt one) is refused, its name in the error; the
    // window's own widgets and the parts Qt names itself pass.
    void misspeltNameIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::addRow("misspelt control") << QStringLiteral("LMDRadioButon3") << true;
        QTest::addRow("past its family") << QStringLiteral("rbtn10") << true;
        QTest::addRow("control") << QStringLiteral("rbtn9") << false;
        QTest::addRow("own widget") << QStringLiteral("KeyboardMap") << false;
        QTest::addRow("Qt's part") << QStringLiteral("qt_scrollarea_viewport") << false;
    }
    void misspeltNameIsRefused() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        FormModel form;
        QWidget window;
        FormBinder binder(form);
        binder.join(&window);
        auto* page = new QWidget(&window);
        (new QLabel(page))->setObjectName(name);
        QString error;
        try {
            binder.join(page);
        } catch (const std::logic_error& e) {
            error = QString::fromStdString(e.what());
        }
        QCOMPARE(error.contains(name), refused);
        if (refused)
            QVERIFY2(error.contains(QStringLiteral("QLabel")), qPrintable(error));
    }

    void applierTakesAControlWithoutWidget() {
        FormModel form;
        QWidget window;
        FormBinder binder(form);
        binder.join(&window);
        QList<FormModel::Property> seen;
        const ControlName label = ControlName::numbered(Ctl::L, 45);
        binder.setApplier(label, [&seen](FormModel::Property property) { seen << property; });
        form.setText(label, QStringLiteral("12"));
        form.setFilled(ControlName::numbered(Ctl::dr, 12), true); // another control: not seen
        QCOMPARE(seen, QList<FormModel::Property>{FormModel::Text});
    }
};

QTEST_MAIN(TestFormBinder)
#include "tst_formbinder.moc"
