#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks a new password twice, masked. Saving is refused, with the reason shown in the dialog, while
// the first box is empty or the two differ; a refused pair is emptied for typing again.
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    NewPasswordDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

    // The password typed twice, once the dialog was accepted.
    QString newPassword() const;
    // Why saving was refused the last time (empty when it was not).
    QString refusal() const;

    void accept() override;

    static const QString EmptyRefused;
    static const QString MismatchRefused;

private:
    void refuse(const QString& why);

    QLineEdit* m_first;
    QLineEdit* m_second;
    QLabel* m_refusal;
};
