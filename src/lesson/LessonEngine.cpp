#include "LessonEngine.h"

#include "LessonState.h"
#include "TextFile.h"

#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "platform/Navigation.h"
#include "platform/Sound.h"
#include "store/Filter.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"
#include <QFileInfo>
#include <utility>

namespace {
const QString TooShortText = QStringLiteral("текст не может содержать менее 11 символов");
const QString EscTooEarly = QStringLiteral("Завершить работу можно только после набора не менее 11 символов");
const QString FileFilter = QStringLiteral("текстовые (*.txt)");
constexpr int MinimumText = 11;
// Larger files are read on a worker: reading and wrapping 1 MB takes some 20 ms.
constexpr qint64 SyncLoadBytes = 1 << 20;
const QString LoadingText = QStringLiteral("Загрузка текста...");

// Sets a flag for the duration of a scope, and clears it however the scope is left.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
} // namespace

LessonEngine::LessonEngine(Context& ctx) : m_ctx(ctx), m_weak(ctx.store) {
    connect(&m_loader, &TextFileLoader::loaded, this, &LessonEngine::fileLoaded);
}

void LessonEngine::initControls() {
    FormModel& f = m_ctx.form;
    for (ControlName box :
         {Ctl::chbxback, Ctl::CheckBox1, Ctl::chbxEnter, Ctl::chbxfont, Ctl::chbxArt, Ctl::chbxTime}) {
        f.setChecked(box, false);
        f.setEnabled(box, true);
    }
    f.setMaximum(Ctl::sped1, 60);
    f.setPosition(Ctl::sped1, 5);
    f.setText(Ctl::lblTime, QStringLiteral("00:00:00"));
    f.setEnabled(Ctl::Timer1, false);
    f.setEnabled(Ctl::Timer2, false);
    f.setChecked(Ctl::rbtndown, true);
    f.setChecked(Ctl::rbtnup, false);
    f.setTop(Ctl::pgcn, 0);
    f.setTop(Ctl::grbxHod, 388);
    f.setVisible(Ctl::grbxTime, false);
    f.setMaximum(Ctl::p1, 100);
    f.setMaximum(Ctl::p7, 100);
    f.setSize(Ctl::re0, 10, 20);
    f.setTop(Ctl::re0, 5);
    m_ctx.lesson.Paused = false;
    showPauseControls();
    f.setText(Ctl::weakKeysLine, QString());
    f.setVisible(Ctl::weakKeysLine, false);
}

// ---------------------------------------------------------------------------------------------
// Lesson start

void LessonEngine::tbsh1Show() {
    m_finished = false;
    m_loading = false;
    m_ctx.store.userTbl(m_ctx.clock.today());
    resetOptionsAndPanel();
    resetLessonState();
    if (m_ctx.lesson.WorkMode != WorkMode::Fail)
        loadExercise();
    else if (!loadTextFile())
        return; // a big file is read on a worker: the lesson is made ready when its lines are in
    readyText();
}

// The lesson start once its text is in: status, lines, counters, the first character.
void LessonEngine::readyText() {
    showStudentAndNorms();
    settleText();
    placeFirstCharacter();
    clearExerciseKeys();
}

void LessonEngine::resetOptionsAndPanel() {
    FormModel& f = m_ctx.form;
    f.setEnabled(Ctl::chbxback, true);
    f.setEnabled(Ctl::CheckBox1, true);
    f.setEnabled(Ctl::chbxEnter, true);
    PositionS();
    ClearLabel();
    setChecked(Ctl::chbxback, false);
    setChecked(Ctl::CheckBox1, false);
    setChecked(Ctl::chbxEnter, false);
    f.setVisible(Ctl::re0, true);
    m_ctx.lesson.Paused = false;
    showPauseControls();
    f.setText(Ctl::weakKeysLine, QString());
    f.setVisible(Ctl::weakKeysLine, false);
}

void LessonEngine::resetLessonState() {
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    s.BackspaceMode = false;
    s.Accepting = true;
    s.AwaitingEnter = s.SkipNextMismatch = s.RecordingError = s.BackspaceDue = s.ClockStarted = false;
    s.ErrorCount = 0;
    s.ArrhythmiaSum = 0;
    s.ShiftLayer = s.TextDone = s.BlindMode = false;
    setChecked(Ctl::chbxfont, false);

    f.setPosition(Ctl::p1, 0);
    f.setPosition(Ctl::p7, 0);
    m_retext.clear();
    m_re.clear();
    m_re.setInsertionColor(Colors::Black);
}

// The exercise numbered urokN of the base.
void LessonEngine::loadExercise() {
    TableStore& store = m_ctx.store;
    const QString urokN = QString::number(store.tbluser.asInt(UserField::UrokN));
    store.tblurok.setIndex(QStringLiteral("nupr2ind"));
    store.tblurok.setFilter(QStringLiteral("Nupr='") + urokN + QLatin1Char('\''));
    if (!store.tblurok.eof())
        m_retext.addText(store.tblurok.asText(UrokField::Tekst));
    m_ctx.form.setText(Ctl::stbar1Lesson, QStringLiteral("Урок№ ") + urokN);
    m_ctx.form.setVisible(Ctl::grbxTime, false);
}

// A text file the student chooses; a cancelled choice leaves the text empty. Returns false
// when a big file is being read on a worker (fileLoaded then makes the lesson ready), or when
// the file was refused.
bool LessonEngine::loadTextFile() {
    FormModel& f = m_ctx.form;
    // A practice made by the program is typed as a file would be, once.
    if (!m_ctx.lesson.PracticeText.isEmpty()) {
        loadPracticeText(std::exchange(m_ctx.lesson.PracticeText, QString()));
        return true;
    }
    const QString path = m_ctx.dialogs.openFileName(FileFilter);
    if (path.isEmpty())
        return true;
    m_ctx.lesson.TextFileName = path;
    setChecked(Ctl::chbxEnter, true);
    f.setEnabled(Ctl::chbxEnter, false);
    f.setText(Ctl::stbar1Lesson, QStringLiteral("Текст "));
    f.setVisible(Ctl::grbxTime, true);
    if (QFileInfo(path).size() > SyncLoadBytes) {
        m_loading = true;
        f.setText(Ctl::stbar1Lesson, LoadingText);
        m_loader.start(path);
        return false;
    }
    if (!takeFile(TextFile::load(path))) {
        refuseFile();
        return false;
    }
    return true;
}

void LessonEngine::loadPracticeText(const QString& text) {
    FormModel& f = m_ctx.form;
    m_ctx.lesson.TextFileName.clear();
    // The student sees what the practice is for.
    const QString keys = std::exchange(m_ctx.lesson.PracticeKeys, QString());
    if (!keys.isEmpty()) {
        QStringList shown;
        for (QChar c : keys)
            shown << QString(c);
        f.setText(Ctl::weakKeysLine, QStringLiteral("Слабые клавиши: ") + shown.join(QStringLiteral(", ")));
        f.setVisible(Ctl::weakKeysLine, true);
    }
    setChecked(Ctl::chbxEnter, true);
    f.setEnabled(Ctl::chbxEnter, false);
    f.setText(Ctl::stbar1Lesson, QStringLiteral("Слабые места"));
    f.setVisible(Ctl::grbxTime, true);
    m_retext.addText(text);
}

void LessonEngine::fileLoaded(const TextFile::Result& file) {
    if (!m_loading)
        return;
    m_loading = false;
    // Called from the event loop, not from a handler of the window: errors are shown here.
    try {
        m_ctx.form.setText(Ctl::stbar1Lesson, QStringLiteral("Текст "));
        if (takeFile(file))
            readyText();
        else
            refuseFile();
    } catch (const VendrixError& e) {
        m_ctx.dialogs.error(e.message());
    }
}

bool LessonEngine::takeFile(const TextFile::Result& file) {
    if (!file.error.isEmpty()) {
        m_ctx.dialogs.warning(file.error);
        return false;
    }
    m_retext.addLines(file.lines);
    // The lesson would stop at the first character that no key types: the student is told.
    if (!file.untypable.isEmpty())
        m_ctx.dialogs.warning(TextFile::untypableWarning(file.untypable));
    return true;
}

// A file that cannot be a lesson (too big, unreadable, not text) was named to the student: there
// is nothing to type, and the student tab comes back for another choice.
void LessonEngine::refuseFile() {
    m_finished = true;
    m_retext.clear();
    m_ctx.form.setText(Ctl::re0, QString());
    m_ctx.nav.windowShown();
}

void LessonEngine::showStudentAndNorms() {
    FormModel& f = m_ctx.form;
    const Table& user = m_ctx.store.tbluser;
    f.setText(Ctl::stbar1Student, QStringLiteral("Ученик: ") + user.asText(UserField::User));
    f.setText(Ctl::stbar1Norms,
              QStringLiteral("Норматив: Скор- ") + QString::number(user.asInt(UserField::Skorost)) +
                  QStringLiteral(",  Ошибок- ") + QString::number(user.asInt(UserField::Error)) +
                  QStringLiteral(",  Аритм- ") + QString::number(user.asInt(UserField::Aritm)));
}

// A text shorter than the least a lesson needs is replaced by the warning itself.
void LessonEngine::settleText() {
    LessonState& s = m_ctx.lesson;
    s.LineCount = m_retext.count();
    int total = 0;
    for (const QString& line : m_retext.lines())
        total += line.size();
    if (total < MinimumText) {
        m_retext.clear();
        m_retext.addText(TooShortText);
        total = TooShortText.size();
        s.LineCount = 1;
        m_ctx.dialogs.warning(TooShortText);
    }
    m_total = total;
    m_ctx.form.setText(Ctl::Label4, QString::number(total));
}

void LessonEngine::placeFirstCharacter() {
    LessonState& s = m_ctx.lesson;
    s.LinesDone = 0;
    s.CurrentLine = m_retext.line(0);
    s.LineLength = s.CurrentLine.size();
    s.CharNo = 1;
    s.Column = 1;
    AddS();
    m_ctx.form.setFocus(Ctl::re);
}

// The current exercise's statistics start from zero (unless they cannot be written, as the
// user was told at start: then the lesson keeps nothing).
void LessonEngine::clearExerciseKeys() {
    if (!m_ctx.store.writable())
        return;
    m_ctx.store.clearExerciseKeys();
    m_weak.start(m_ctx.store.currentUserId());
    m_ctx.store.checkpoint();
}

void LessonEngine::ClearLabel() {
    FormModel& f = m_ctx.form;
    for (ControlName label :
         {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        f.setText(label, QString());
    f.setPosition(Ctl::p7, 0);
}

void LessonEngine::setChecked(ControlName box, bool checked) {
    if (!m_ctx.form.setChecked(box, checked))
        return;
    if (box == Ctl::chbxback)
        chbxbackClick();
    else if (box == Ctl::CheckBox1)
        CheckBox1Click();
    else if (box == Ctl::chbxEnter)
        chbxEnterClick();
    else if (box == Ctl::chbxfont)
        chbxfontClick();
    else if (box == Ctl::chbxTime)
        chbxTimeClick();
}

// ---------------------------------------------------------------------------------------------
// Keystrokes

bool LessonEngine::isTyping() const {
    return m_ctx.form.isVisible(Ctl::tbsh1) && !m_finished && !m_loading;
}

bool LessonEngine::keyDown(int key) {
    if (!isTyping() || m_ctx.lesson.Paused)
        return false;
    if (ApplicationEvents1ShortCut(key))
        return false;
    reKeyDown(key);
    if (key == Key::Backspace)
        m_re.erase();
    return true;
}

void LessonEngine::keyPress(QChar character) {
    if (!isTyping() || m_ctx.lesson.Paused)
        return;
    if (!reKeyPress(character))
        return;
    if (character == QChar(13))
        m_re.newLine();
    else if (character.unicode() >= 32)
        m_re.insert(character);
}

void LessonEngine::keyUp(int key) {
    if (!isTyping() || m_ctx.lesson.Paused)
        return;
    reKeyUp(key);
}

// ---------------------------------------------------------------------------------------------
// Pause

bool LessonEngine::isPaused() const {
    return m_ctx.lesson.Paused;
}

void LessonEngine::btnPauseClick() {
    if (m_ctx.lesson.Paused)
        resume();
    else if (isTyping())
        pause();
}

void LessonEngine::pause() {
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    s.Paused = true;
    s.PauseStart = moment();
    m_timer1WasOn = f.isEnabled(Ctl::Timer1);
    m_timer2WasOn = f.isEnabled(Ctl::Timer2);
    f.setEnabled(Ctl::Timer1, false);
    f.setEnabled(Ctl::Timer2, false);
    showPauseControls();
}

void LessonEngine::resume() {
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    // Every moment a figure is measured from moves on by the pause: the lesson time, the speed,
    // the reaction, the rhythm, the pairs and the countdown then count none of it.
    const qint64 paused = qMax<qint64>(0, s.PauseStart.msecsTo(moment()));
    for (QDateTime* from : {&s.StartTime, &s.LastKeyTime, &s.LastRecordTime, &s.CountdownStart}) {
        if (from->isValid())
            *from = from->addMSecs(paused);
    }
    s.Paused = false;
    f.setEnabled(Ctl::Timer1, m_timer1WasOn);
    f.setEnabled(Ctl::Timer2, m_timer2WasOn);
    showPauseControls();
    f.setFocus(Ctl::re);
}

void LessonEngine::showPauseControls() {
    const bool paused = m_ctx.lesson.Paused;
    m_ctx.form.setText(Ctl::btnPause, paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    m_ctx.form.setVisible(Ctl::pauseCover, paused);
}

bool LessonEngine::ApplicationEvents1ShortCut(int key) {
    LessonState& s = m_ctx.lesson;
    if (key == Key::Enter) {
        if (!s.AwaitingEnter)
            return true;
        s.AwaitingEnter = false;
        s.Accepting = true;
        s.SkipNextMismatch = true;
        m_retext.deleteFirst();
        if (m_retext.line(0).isEmpty()) {
            s.TextDone = true;
        } else {
            startLine();
        }
        return false;
    }
    if (key == Key::Backspace) {
        if (!s.BackspaceDue)
            return true;
        s.BackspaceDue = false;
        return false;
    }
    return false;
}

void LessonEngine::startLine() {
    LessonState& s = m_ctx.lesson;
    s.CurrentLine = m_retext.line(0);
    s.LineLength = s.CurrentLine.size();
    PositionS();
    AddS();
}

void LessonEngine::reKeyDown(int key) {
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    if (key == Key::Esc)
        s.EscPressed = true;
    if (f.isEnabled(Ctl::chbxback)) {
        // The first key of the lesson: the options are settled and the clocks start.
        f.setEnabled(Ctl::chbxback, false);
        f.setEnabled(Ctl::Timer1, true);
        f.setEnabled(Ctl::CheckBox1, false);
        f.setEnabled(Ctl::chbxEnter, false);
        if (s.WorkMode == WorkMode::Fail && f.isChecked(Ctl::chbxTime)) {
            s.CountdownStart = moment();
            s.CountdownLength = qint64(f.position(Ctl::sped1)) * 60 * 1000;
            f.setEnabled(Ctl::Timer2, true);
            f.setEnabled(Ctl::chbxTime, false);
        }
    }
    if (s.CharNo == 1)
        s.LastRecordTime = moment();
    if (key != Key::Shift)
        metricsKeyDown();
}

bool LessonEngine::reKeyPress(QChar& character) {
    LessonState& s = m_ctx.lesson;
    if (s.EscPressed)
        return true;
    if (!s.Accepting)
        return false;
    if (s.BackspaceMode && s.BackspaceDue)
        return true;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.LineLength;
    if (hasExpected && character == s.CurrentLine.at(s.Column - 1)) {
        correctCharacter();
        return true;
    }
    if (s.SkipNextMismatch) {
        s.SkipNextMismatch = false;
        return true;
    }
    wrongCharacter(character);
    return s.BackspaceDue;
}

void LessonEngine::correctCharacter() {
    LessonState& s = m_ctx.lesson;
    if (!s.ClockStarted) {
        s.StartTime = moment();
        s.ClockStarted = true;
    }
    if (s.CharNo > 1)
        StatRecord();
    else
        m_weak.firstKey(s.CurrentLine.at(s.Column - 1)); // the lesson's first key is timed from nothing
    m_re.setInsertionColor(s.BlindMode ? Colors::InfoBk : Colors::Black);
    s.CharNo += 1;
    m_ctx.form.setText(Ctl::Label3, QString::number(s.CharNo - 1));
    s.Column += 1;
    if (s.Column - 1 != s.LineLength)
        AddS();
}

void LessonEngine::wrongCharacter(QChar typed) {
    LessonState& s = m_ctx.lesson;
    if (s.CharNo > 1) {
        FlagScope recording(s.RecordingError);
        StatRecord(typed);
    }
    s.ErrorCount += 1;
    m_ctx.sound.beep();
    // A key that comes while no character is expected (the next key of a fast typist, pressed
    // before the line's last key is up) is discarded as without backspace mode: there is
    // nothing to correct, and a correction left due would let the next line through unchecked.
    if (s.BackspaceMode && s.Column <= s.LineLength) {
        m_re.setInsertionColor(Colors::Red);
        s.BackspaceDue = true;
        s.Accepting = false;
    }
}

void LessonEngine::reKeyUp(int key) {
    LessonState& s = m_ctx.lesson;
    s.EscPressed = false;
    if (key == Key::Esc) {
        if (s.CharNo >= MinimumText + 1) {
            FinishLesson();
            m_ctx.form.setText(Ctl::Label5, QString::number(s.ErrorCount));
            return;
        }
        m_ctx.dialogs.warning(EscTooEarly);
        // The countdown may have ended the lesson while the box was open.
        if (m_finished) {
            m_ctx.form.setText(Ctl::Label5, QString::number(s.ErrorCount));
            return;
        }
    }
    // After the Backspace that erased a wrong character typing resumes, but never while an
    // Enter is awaited: the finished line must not be typed again.
    if (s.BackspaceMode && !s.BackspaceDue && !s.AwaitingEnter)
        s.Accepting = true;
    progressKeyUp();
    if (s.TextDone || s.Column - 1 == s.LineLength) {
        s.LinesDone += 1;
        if (s.TextDone || s.LinesDone == s.LineCount) {
            FinishLesson();
        } else {
            EnterS();
            s.Column = 1;
            if (s.EnterRequired) {
                s.AwaitingEnter = true;
                s.Accepting = false;
            } else {
                nextLineWithoutEnter();
            }
        }
    }
    m_ctx.form.setText(Ctl::Label5, QString::number(s.ErrorCount));
}

void LessonEngine::nextLineWithoutEnter() {
    LessonState& s = m_ctx.lesson;
    s.AwaitingEnter = false;
    s.Accepting = true;
    s.SkipNextMismatch = false;
    m_retext.deleteFirst();
    m_re.newLine();
    m_ctx.form.setFocus(Ctl::re);
    if (m_retext.line(0).isEmpty()) {
        FinishLesson();
        return;
    }
    startLine();
}

// ---------------------------------------------------------------------------------------------
// Cursor overlay

void LessonEngine::PositionS() {
    FormModel& f = m_ctx.form;
    f.setLeft(Ctl::re0, -10);
    f.setTop(Ctl::re0, 5);
    f.setSize(Ctl::re0, m_ctx.lesson.ArtifactFix ? 11 : 10, 20);
}

void LessonEngine::AddS() {
    FormModel& f = m_ctx.form;
    const LessonState& s = m_ctx.lesson;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.CurrentLine.size();
    f.setText(Ctl::re0, hasExpected ? QString(s.CurrentLine.at(s.Column - 1)) : QString());
    f.setLeft(Ctl::re0, f.state(Ctl::re0).left + 10);
}

void LessonEngine::EnterS() {
    FormModel& f = m_ctx.form;
    f.setSize(Ctl::re0, 66, 20);
    f.setText(Ctl::re0, QStringLiteral("Enter"));
    f.setLeft(Ctl::re0, f.state(Ctl::re0).left + 10);
}
