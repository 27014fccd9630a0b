/*
 * Tests the student tab's password-change path, first through a WindowRig and then on the
 * NewPasswordDialog by itself. The window test registers a student and scripts the next new
 * password into the rig's dialogs. It then clicks the button and checks the recorded dialogs, the
 * cleared box, the stored hash, and that the statistics button now takes only the new password.
 * The dialog tests type key events into both password boxes and press Save or Cancel. They then
 * read refusal(), result() and newPassword().
 */
#include "WindowRig.h"

#include "store/TableStore.h"
#include "students/PasswordChange.h"
#include "students/PasswordHash.h"
#include "ui/NewPasswordDialog.h"
#include "ui/StudentPage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

// The button "Сменить пароль" of the student tab and the dialog that asks the new password.
class TestPasswordChangeWindow : public QObject {
    Q_OBJECT

    static void typeInto(QLineEdit* edit, const QString& text) {
        // Focus comes first so the events reach this box. Each character goes as a press and a
        // release with Key_unknown and the character as text, so Cyrillic letters without a key
        // code are still typed.
        edit->setFocus();
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

private slots:
    // The default locale is set before any widget is built, because the captions compared below
    // are the Russian ones.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void buttonChangesThePassword() {
        WindowRig rig;
        auto* button = rig.find<QPushButton>(Ctl::btnChangePassword);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Сменить пароль"));
        QVERIFY(!button->isEnabled()); // no student yet
        // Beside the password box, clear of the other controls, its caption whole.
        auto* edpsw = rig.find<QLineEdit>(Ctl::edpsw);
        // Same parent as the password box, so the position checks compare coordinates in one
        // frame.
        QCOMPARE(button->parentWidget(), edpsw->parentWidget());
        QCOMPARE(button->x(), edpsw->x());
        // geometry().bottom() is the box's last pixel row, so the button's top may not stand above
        // it.
        QVERIFY(button->y() >= edpsw->geometry().bottom());
        for (ControlName other : {Ctl::btnGo, Ctl::btnLoad, Ctl::btnDeleteuser, Ctl::btnStat, Ctl::edpsw})
            QVERIFY2(!button->geometry().intersects(rig.find(other)->geometry()),
                     qPrintable(other.toString()));
        // A width at least the size hint means the caption is not clipped.
        QVERIFY(button->sizeHint().width() <= button->width());

        rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
        QVERIFY(button->isEnabled());
        rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
        // Only the dialogs opened by this click are compared, not those from registering.
        rig.dialogs.clearShown();
        // The rig answers the password dialog with this text instead of waiting for typing.
        rig.dialogs.setNextNewPassword(QStringLiteral("новый-2"));
        rig.clickButton(Ctl::btnChangePassword);

        // Exactly two dialogs in order: the new-password prompt built from the title and the
        // own-password text, then the confirmation.
        QCOMPARE(rig.dialogs.shown(),
                 (QStringList{QStringLiteral("password: ") + PasswordChange::Title + QStringLiteral(" | ") +
                                  PasswordChange::OwnText,
                              QStringLiteral("information: ") + PasswordChange::Changed}));
        QCOMPARE(edpsw->text(), QString());
        QCOMPARE(rig.shownTab(), Ctl::tbsh3);
        // The store keeps a hash, so the test checks it by verifying against the new and old
        // passwords rather than comparing text.
        const QString stored = rig.trainer->store().tbluser.asText(UserField::Psw);
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("новый-2")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("пароль1")));

        // The old password no longer opens the statistics; the new one does.
        rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
        rig.dialogs.clearShown();
        rig.clickButton(Ctl::btnStat);
        // The old password must now be refused with the same warning as any wrong one.
        QCOMPARE(rig.dialogs.shown(), QStringList{QStringLiteral("warning: Неправильный пароль")});
        rig.replaceText(Ctl::edpsw, QStringLiteral("новый-2"));
        rig.clickButton(Ctl::btnStat);
        // The statistics tab is reached only when the new password is accepted.
        QCOMPARE(rig.shownTab(), Ctl::tbsh4);
    }

    // In the rows, an empty refusal means the dialog saves. "only the second" is refused as empty
    // and "only the first" as a mismatch, so emptiness is judged on the first box. е against ё and
    // a change of case count as different.
    void dialogRefusesEmptyAndDifferentPasswords_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addRow("both empty") << QString() << QString() << NewPasswordDialog::EmptyRefused;
        QTest::addRow("only the second")
            << QString() << QStringLiteral("ключ") << NewPasswordDialog::EmptyRefused;
        QTest::addRow("only the first")
            << QStringLiteral("ключ") << QString() << NewPasswordDialog::MismatchRefused;
        QTest::addRow("е and ё") << QStringLiteral("ёжик") << QStringLiteral("ежик")
                                 << NewPasswordDialog::MismatchRefused;
        QTest::addRow("case") << QStringLiteral("Ключ") << QStringLiteral("ключ")
                              << NewPasswordDialog::MismatchRefused;
        QTest::addRow("the same") << QStringLiteral("Ключ-Ёж") << QStringLiteral("Ключ-Ёж") << QString();
    }
    void dialogRefusesEmptyAndDifferentPasswords() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        NewPasswordDialog dialog(PasswordChange::Title, PasswordChange::OwnText);
        dialog.show();
        auto* firstBox = dialog.findChild<QLineEdit*>(QStringLiteral("newPassword"));
        auto* secondBox = dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordAgain"));
        QVERIFY(firstBox && secondBox);
        for (QLineEdit* box : {firstBox, secondBox}) {
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QCOMPARE(box->maxLength(), StudentPage::PasswordLimit);
        }
        typeInto(firstBox, first);
        typeInto(secondBox, second);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QPushButton* save = buttons->button(QDialogButtonBox::Ok);
        QCOMPARE(save->text(), QStringLiteral("Сохранить"));
        QTest::mouseClick(save, Qt::LeftButton);

        // An empty refusal must go with an accepted dialog whose new password is the first box's
        // text.
        QCOMPARE(dialog.refusal(), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.newPassword(), first);
            return;
        }
        // Refused: the dialog stays open with both boxes emptied for typing again, and grows to
        // show the reason without squeezing them.
        QVERIFY(dialog.isVisible());
        auto* why = dialog.findChild<QLabel*>(QStringLiteral("newPasswordRefusal"));
        QVERIFY(why->isVisible());
        // Lets pending layout events run, so the heights below are those after the dialog grew.
        QTest::qWait(0);
        for (QWidget* w : std::initializer_list<QWidget*>{firstBox, secondBox, why})
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
        QCOMPARE(firstBox->text(), QString());
        QCOMPARE(secondBox->text(), QString());
        QCOMPARE(dialog.newPassword(), QString());
        // After a refusal, the same open dialog must still accept a matching pair.
        typeInto(firstBox, QStringLiteral("Ключ"));
        typeInto(secondBox, QStringLiteral("Ключ"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(dialog.newPassword(), QStringLiteral("Ключ"));
        QCOMPARE(dialog.refusal(), QString());
    }

    void cancelledDialogGivesNothing() {
        NewPasswordDialog dialog(PasswordChange::Title, PasswordChange::TemporaryText);
        dialog.show();
        typeInto(dialog.findChild<QLineEdit*>(QStringLiteral("newPassword")), QStringLiteral("Ключ"));
        typeInto(dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordAgain")), QStringLiteral("Ключ"));
        QPushButton* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Cancel rejects the dialog, and newPassword() stays empty even though both boxes held
        // matching text.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.newPassword(), QString());
    }
};

QTEST_MAIN(TestPasswordChangeWindow)
#include "tst_passwordchange.moc"
