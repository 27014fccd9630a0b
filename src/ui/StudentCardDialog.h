#pragma once

#include "stats/ReportCard.h"

#include <QDialog>

class Dialogs;
class ProgressChart;

// The teacher's view of one student, opened from «Класс»: his norms and totals, the progress
// chart and his last lessons; the report card saved as PDF or printed from here.
class StudentCardDialog : public QDialog {
    Q_OBJECT
public:
    StudentCardDialog(const ReportCard::Data& data, Dialogs& dialogs, QWidget* parent = nullptr);

    const ReportCard::Data& data() const { return m_data; }
    ProgressChart* chart() const { return m_chart; }

    // Asks for a file and writes the card there as PDF (".pdf" added when the name has none).
    void savePdf();
    // The system's print dialog, then the card on the chosen printer.
    void print();

private:
    ReportCard::Data m_data;
    Dialogs& m_dialogs;
    ProgressChart* m_chart = nullptr;
};
