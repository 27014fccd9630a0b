#pragma once

#include <QDialog>

class QLabel;

// "О программе": the program's icon, name, version, contacts and the folder of the tables;
// closed by "OK".
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    void Button1Click() { accept(); }
    // The folder the tables were opened from (empty: none could be opened).
    void setDataFolder(const QString& folder);

private:
    QLabel* m_dataFolder = nullptr;
};
