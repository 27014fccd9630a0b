#include "platform/FormModel.h"
#include "ui/FormBinder.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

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
        auto* stranger = new QLabel(QStringLiteral("как было"), page);
        stranger->setObjectName(QStringLiteral("noControl"));
        QCOMPARE(label->text(), QString()); // not joined yet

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
