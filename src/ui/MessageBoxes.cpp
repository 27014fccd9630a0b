/*
 * Implements the Dialogs interface with Qt's modal boxes, each shown over the set owner or, when
 * none is set, over the window active at the time of the call. The messages and the yes/no
 * question all go through show, which puts Russian captions on Yes and No and makes No the
 * default. The file requests go through askFileName, which first turns a "description|patterns"
 * filter into Qt's own filter syntax.
 */
#include "MessageBoxes.h"

#include "FontWarmUp.h"
#include "NewPasswordDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace {
// "текстовые (*.txt)|*.txt" (a description and its patterns) becomes Qt's "текстовые (*.txt)".
QString qtFilter(const QString& filter) {
    // A filter with no '|' is taken as already in Qt's form, as "Документ PDF (*.pdf)" is.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts go in description/patterns pairs; a last description with no patterns after it is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already lists its patterns in brackets is kept as it is; otherwise
        // they are added, so "Text|*.txt;*.log" becomes "Text (*.txt *.log)". Several pairs are
        // joined by ";;".
        filters << (parts.at(i).contains(QLatin1Char('('))
                        ? parts.at(i)
                        : parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}
QString programTitle() {
    return QStringLiteral("Клавиатурный тренажер \"Vendrix\"");
}
} // namespace

const QString MessageBoxes::ErrorTitle = QStringLiteral("Ошибка");

QMessageBox::StandardButton MessageBoxes::show(QMessageBox::Icon icon, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons) {
    // With no owner and no active window the box has no parent.
    QWidget* owner = m_owner ? m_owner : QApplication::activeWindow();
    FontWarmUp::finish(); // a box at start-up may come before the window's first font
    QMessageBox box(icon, title, text, buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Russian captions whether or not Qt's own translations are installed.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Да"));
    if (QAbstractButton* no = box.button(QMessageBox::No)) {
        no->setText(QStringLiteral("Нет"));
        box.setDefaultButton(QMessageBox::No); // Enter alone never confirms a deletion
    }
    // exec blocks until the box closes and returns the standard button that closed it.
    return QMessageBox::StandardButton(box.exec());
}

void MessageBoxes::information(const QString& text) {
    show(QMessageBox::Information, programTitle(), text, QMessageBox::Ok);
}

void MessageBoxes::warning(const QString& text) {
    show(QMessageBox::Warning, programTitle(), text, QMessageBox::Ok);
}

void MessageBoxes::error(const QString& text) {
    show(QMessageBox::Critical, ErrorTitle, text, QMessageBox::Ok);
}

bool MessageBoxes::askYesNo(const QString& title, const QString& text) {
    // Only Yes counts; No, or any other way of closing the box, gives false.
    return show(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString MessageBoxes::askNewPassword(const QString& title, const QString& text) {
    FontWarmUp::finish();
    // The result is empty when the dialog was cancelled, because an empty password is never
    // accepted.
    NewPasswordDialog dialog(title, text, m_owner ? m_owner : QApplication::activeWindow());
    dialog.exec();
    return dialog.newPassword();
}

QString MessageBoxes::openFileName(const QString& filter) {
    return askFileName(filter, [this](QWidget* owner, const QString& qt) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), qt);
    });
}

QString MessageBoxes::saveFileName(const QString& filter) {
    return askFileName(filter, [](QWidget* owner, const QString& qt) {
        return QFileDialog::getSaveFileName(owner, QString(), QString(), qt);
    });
}

QString MessageBoxes::askFileName(const QString& filter,
                                  const std::function<QString(QWidget*, const QString&)>& dialog) {
    return dialog(m_owner ? m_owner : QApplication::activeWindow(), qtFilter(filter));
}
