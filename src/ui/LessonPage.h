#pragma once

#include "UnderlineCursor.h"

#include <QWidget>

class FormModel;
class LessonEngine;
class QLabel;
class QTextEdit;

// The page of the lesson tab tbsh1: the source view retext (the engine's display lines, one per line),
// the progress bar p1, the typing field re (a mirror of the engine's typing field: it never
// edits by itself), the underline overlay re0 over the expected character, the options,
// the panel-position group and the timer group.
class LessonPage : public QWidget {
    Q_OBJECT
public:
    LessonPage(FormModel& form, LessonEngine& engine, QWidget* parent = nullptr);

    QTextEdit* re() const { return m_re; }
    QTextEdit* retext() const { return m_retext; }
    QLabel* re0() const { return m_re0; }

    // Puts re0 on the lesson's cursor column, measured on the real text of retext; its text and
    // visibility are the model's.
    void placeOverlay();
    // The left edge of character `index` of retext's first line, in this page's coordinates.
    double characterLeft(int index) const;

signals:
    // A number typed out of its range was refused; the window shows why.
    void inputRefused(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTextViews();
    void buildOptions();
    void buildTimerBox();
    void buildPause();
    void followEngine();
    void showSourceLines();
    void showEngineText();

    FormModel& m_form;
    LessonEngine& m_engine;
    QTextEdit* m_retext;
    QTextEdit* m_re;
    UnderlineCursor* m_re0;
    QLabel* m_cover = nullptr; // pauseCover
    // Where the cue was placed last, to place it again only when the lesson moves it.
    int m_cueColumn = -2;
    bool m_cueEnter = false;
    bool m_cueWide = false;
};
