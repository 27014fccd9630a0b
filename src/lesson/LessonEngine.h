#pragma once

#include "ConfusionRecorder.h"
#include "TextFileLoader.h"
#include "TextLines.h"
#include "TypingField.h"
#include "platform/Color.h"
#include "platform/ControlName.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

struct Context;
class Table;

// Key codes of key-down and key-up events that the lesson tells apart; any other key is
// passed as some other non-zero code.
namespace Key {
enum : int { Backspace = 8, Enter = 13, Shift = 16, Esc = 27, Other = 1 };
}

// A lesson on the tab tbsh1: its start, every keystroke, the live metrics, the per-key
// recording, the end with the day's totals, the countdown and the options.
class LessonEngine : public QObject {
    Q_OBJECT
public:
    explicit LessonEngine(Context& ctx);

    TextLines& retext() { return m_retext; }
    // The one check that a lesson is running (its tab is up, its text in, and it is not yet
    // finished): every key of the typing field passes it.
    bool isTyping() const;
    TypingField& re() { return m_re; }

    // --- Events of the typing field, in the order a key produces them ---
    // A key-down while `re` has the focus: the application hook first, then reKeyDown, then
    // the field's own reaction (a Backspace that reaches it erases). Returns false when the
    // hook consumed the key-down: then no key-press follows.
    bool keyDown(int key);
    // The character of that key: reKeyPress, then the field inserts what is left
    // (character 13 starts a new line; other control characters insert nothing).
    void keyPress(QChar character);
    void keyUp(int key);

    // --- The handlers themselves ---
    void tbsh1Show();
    void ClearLabel();
    bool ApplicationEvents1ShortCut(int key); // returns Handled
    void reKeyDown(int key);
    bool reKeyPress(QChar& character); // false: replaced by no character
    void reKeyUp(int key);
    // The cursor overlay re0 keeps its place in character cells of 10 pixels, as the lesson
    // counts it: left = 10 × (column − 1), top 5 on the first line. The window converts that
    // cell to the real geometry of its font.
    void AddS();
    void EnterS();
    void PositionS();

    void Timer1Timer();
    void Timer2Timer();
    void FinishLesson();
    // The tables could not take the lesson's writes (the lab's server is gone): the lesson stops
    // where it is, unjudged and not added to the day, and the student tab comes back. The
    // keystrokes stored before stay as they are.
    void abandonLesson();
    void UpdateDailyTotals();
    // `typed`: the character of a wrong key, for the confusions.
    void StatRecord(QChar typed = QChar());

    void chbxbackClick();
    void CheckBox1Click();
    void chbxEnterClick();
    void chbxfontClick();
    void chbxArtClick();
    void chbxTimeClick();
    // "Пауза" (also the keys Pause and F5): stops the lesson's clocks and covers its texts;
    // pressed again, the lesson goes on as if the paused time had not been.
    void btnPauseClick();
    bool isPaused() const;
    void rbtndownClick();
    void rbtnupClick();

    // Colour of segment `index` (0..99) of the arrhythmia bar p7.
    static Color p7GetColor(int index);

    // The program's start values of the lesson controls (timers off, options, panel place).
    void initControls();

private:
    // The steps of tbsh1Show.
    void resetOptionsAndPanel();
    void resetLessonState();
    void loadExercise();
    bool loadTextFile();
    void loadPracticeText(const QString& text);
    void showStudentAndNorms();
    void settleText();
    void placeFirstCharacter();
    void clearExerciseKeys();
    void correctCharacter();
    void wrongCharacter(QChar typed);
    void nextLineWithoutEnter();
    void metricsKeyDown();
    void progressKeyUp();
    void startLine();
    void stopClocks();
    void pause();
    void resume();
    void showPauseControls();
    // The map shows the exercise just typed, on the statistics tab with the other tabs back.
    void showLessonStatistics();
    void addToDay(Table& day, qint64 lesson, qint64 typed, qint64 errors);
    void setChecked(ControlName box, bool checked);
    qint64 dayTimeOfToday() const;
    qint64 lessonTime() const; // milliseconds since the first correct character
    // The lesson start after the text is chosen: status, lines, counters, the first character.
    void readyText();
    bool takeFile(const TextFile::Result& file); // false: the file was refused, and why was said
    void refuseFile();
    void fileLoaded(const TextFile::Result& file);
    const QString& keyFilter(QChar expected, const QString& id);
    // The lesson's moments serve only for spans between them: they are taken in UTC (see Clock).
    QDateTime moment() const;

    Context& m_ctx;
    TextLines m_retext;
    TypingField m_re;
    int m_total = 0;         // characters of the lesson's text
    bool m_finished = false; // FinishLesson has run for the current lesson
    bool m_loading = false;  // the text file is being read on a worker
    // The clocks that a pause stopped, to start again after it.
    bool m_timer1WasOn = false;
    bool m_timer2WasOn = false;
    TextFileLoader m_loader;
    ConfusionRecorder m_weak; // the lesson's confusions and pairs of characters
    // The filter that selects the student's row of a character, made once per character.
    QHash<QChar, QString> m_keyFilters;
    QString m_keyFiltersId; // the student they select for
};
