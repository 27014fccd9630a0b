#pragma once

#include <QDialog>

// "О программе": the program's icon, name, version and contacts; closed by "OK".
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    void Button1Click() { accept(); }
};
