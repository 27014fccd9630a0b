/*
 * Builds a dialog with two masked password boxes, a hidden red refusal label and Save/Cancel
 * buttons. The overridden accept lets the dialog close only when the first box is not empty and
 * both boxes match. Otherwise refuse shows the reason, grows the dialog to fit it, empties both
 * boxes and puts the focus back in the first. newPassword and refusal read the outcome after exec
 * returns.
 */
#include "NewPasswordDialog.h"

#include "StudentPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString NewPasswordDialog::EmptyRefused = QStringLiteral("Введите новый пароль.");
const QString NewPasswordDialog::MismatchRefused =
    QStringLiteral("Пароли в двух полях не совпадают. Наберите новый пароль ещё раз в оба поля.");

namespace {
QLineEdit* passwordBox(const char* name) {
    // Made without a parent; it gets the dialog as its parent once the dialog's layout is
    // installed.
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // No longer than the password box of the student tab takes, or it could never be typed there.
    StudentPage::limitPassword(edit);
    return edit;
}
} // namespace

NewPasswordDialog::NewPasswordDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_first(passwordBox("newPassword")), m_second(passwordBox("newPasswordAgain")),
      m_refusal(new QLabel) {
    setObjectName(QStringLiteral("NewPasswordDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    auto* explanation = new QLabel(text);
    explanation->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Новый пароль:"), m_first);
    form->addRow(QStringLiteral("Ещё раз:"), m_second);
    m_refusal->setObjectName(QStringLiteral("newPasswordRefusal"));
    m_refusal->setWordWrap(true);
    QPalette red = m_refusal->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_refusal->setPalette(red);
    // Hidden until the first refusal; refusal() reads a hidden label as no refusal.
    m_refusal->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Russian captions whether or not Qt's own translations are installed.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Сохранить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // accepted goes to the overridden accept, so Save checks the boxes before it closes anything.
    connect(buttons, &QDialogButtonBox::accepted, this, &NewPasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewPasswordDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(m_refusal);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    m_first->setFocus();
}

QString NewPasswordDialog::newPassword() const {
    // A cancelled or closed dialog gives an empty string, which an accepted one never does.
    return result() == Accepted ? m_first->text() : QString();
}

QString NewPasswordDialog::refusal() const {
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void NewPasswordDialog::accept() {
    // Emptiness is checked first, so an empty first box with text in the second gets the empty-box
    // reason, not the mismatch.
    if (m_first->text().isEmpty())
        return refuse(EmptyRefused);
    if (m_first->text() != m_second->text())
        return refuse(MismatchRefused);
    // Hidden again so that refusal() reports none after a successful save.
    m_refusal->hide();
    QDialog::accept();
}

void NewPasswordDialog::refuse(const QString& why) {
    m_refusal->setText(why);
    m_refusal->show();
    // The dialog grows to the wrapped reason instead of squeezing the boxes above it.
    layout()->activate();
    // The height the layout needs at the current width, with the reason wrapped.
    const int needed = layout()->totalHeightForWidth(width());
    if (height() < needed)
        resize(width(), needed);
    m_first->clear();
    m_second->clear();
    m_first->setFocus();
}
