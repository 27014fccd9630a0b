#pragma once

#include "Confusions.h"
#include "PracticeText.h"
#include "SlowPairs.h"

#include <QObject>
#include <optional>

struct Context;

// The student's weak spots: the tables "Частые ошибки" and "Медленные переходы" of the detailed
// statistics tab, the confusions line of the assessment, and "Тренировать слабые места".
class WeakSpots : public QObject {
    Q_OBJECT
public:
    explicit WeakSpots(Context& ctx);

    // The four tables as shown: summary and current exercise, confusions and slow pairs.
    struct Tables {
        QVector<QStringList> confusions;
        QVector<QStringList> confusions2;
        QVector<QStringList> pairs;
        QVector<QStringList> pairs2;
    };
    const Tables& tables() const { return m_tables; }
    // Reads the tables of the current student again (when the detailed tab is shown).
    void refresh();

    // After an assessment: the exercise's three most frequent confusions in their line.
    void showConfusionsLine();
    const QString& confusionsLine() const { return m_confusionsLine; }

    // The practice text for the current student's summary, from `seed`.
    PracticeText::Result practice(quint32 seed);
    // "Тренировать слабые места": builds the practice of the student signed in and starts it as
    // a file lesson, or says why it cannot. Tests fix the seed; otherwise every practice differs.
    void practiseWeakSpots();
    void setSeed(std::optional<quint32> seed) { m_seed = seed; }

signals:
    void tablesChanged();
    void confusionsLineChanged();

private:
    PracticeText::Input practiceInput(const QString& id);
    bool sessionStudentSelected() const;

    Context& m_ctx;
    Tables m_tables;
    QString m_confusionsLine;
    std::optional<quint32> m_seed;
};
