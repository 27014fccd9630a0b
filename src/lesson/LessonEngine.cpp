#include "LessonEngine.h"

#include "LessonState.h"
#include "TextFile.h"

#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Navigation.h"
#include "platform/Sound.h"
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
const QString FileTitle = QStringLiteral("Текст ");
} // namespace

LessonEngine::LessonEngine(Context& ctx)
    : m_ctx(ctx), m_recorder(ctx.store, ctx.lesson),
      m_judge(ctx.lesson, m_retext, m_re, m_recorder, ctx.sound, m_progress.options),
      m_end(ctx.store, ctx.clock, m_recorder) {
    connect(&m_loader, &TextFileLoader::loaded, this, &LessonEngine::fileLoaded);
}

void LessonEngine::reset() {
    m_progress = LessonProgress{};
    m_judge.resetCue();
    setClocks(false, false);
    setHeading({std::nullopt, QString(), false});
    publish();
}

void LessonEngine::publish() {
    const KeystrokeJudge::Cue& cue = m_judge.cue();
    m_progress.column = cue.column;
    m_progress.cue = cue.text;
    m_progress.enterCue = cue.enter;
    emit progressChanged(m_progress);
}

void LessonEngine::setHeading(LessonHeading heading) {
    m_heading = std::move(heading);
    emit headingChanged(m_heading);
}

// ---------------------------------------------------------------------------------------------
// Lesson start

void LessonEngine::startLesson() {
    m_progress.phase = LessonPhase::Ready;
    m_progress.stored = true;
    m_ctx.store.userTbl(m_ctx.clock.today());
    resetLessonState();
    if (m_ctx.lesson.WorkMode != WorkMode::Fail)
        loadExercise();
    else if (!loadTextFile()) {
        publish();
        return; // a big file is read on a worker: the lesson is made ready when its lines are in
    }
    readyText();
    publish();
}

// The options that hold for one lesson only, the panel and the lesson record start afresh.
void LessonEngine::resetLessonState() {
    LessonProgress& p = m_progress;
    p.optionsOpen = p.enterOpen = true;
    p.options.backspaceMode = p.options.hideCursor = p.options.noEnter = p.options.blindMode = false;
    m_judge.resetCue();
    p.typed = p.total = p.errors = std::nullopt;
    p.reaction = p.arrhythmia = p.speed = std::nullopt;
    p.elapsed = std::nullopt;
    p.percentTyped = p.rhythm = 0;
    setHeading({std::nullopt, QString(), std::nullopt});

    LessonState& s = m_ctx.lesson;
    s.Accepting = true;
    s.AwaitingEnter = s.SkipNextMismatch = s.BackspaceDue = s.ClockStarted = false;
    s.ErrorCount = 0;
    s.ArrhythmiaSum = 0;
    s.ShiftLayer = s.TextDone = false;
    m_retext.clear();
    m_re.clear();
    m_re.setInsertionMark(TypingField::Mark::Normal);
}

// The exercise numbered urokN of the base.
void LessonEngine::loadExercise() {
    TableStore& store = m_ctx.store;
    const QString urokN = QString::number(store.tbluser.asInt(UserField::UrokN));
    store.tblurok.setIndex(QStringLiteral("nupr2ind"));
    store.tblurok.setFilter(QStringLiteral("Nupr='") + urokN + QLatin1Char('\''));
    if (!store.tblurok.eof())
        m_retext.addText(store.tblurok.asText(UrokField::Tekst));
    LessonHeading h = m_heading;
    h.title = QStringLiteral("Урок№ ") + urokN;
    h.countdownOffered = false;
    setHeading(h);
}

int LessonEngine::characterCount(const QStringList& lines) {
    int total = 0;
    for (const QString& line : lines)
        total += line.size();
    return total;
}

bool LessonEngine::chooseTextFile() {
    m_chosen.reset();
    const QString path = m_ctx.dialogs.openFileName(FileFilter);
    if (path.isEmpty())
        return false;
    ChosenFile chosen{path, std::nullopt};
    // A small file is read now, so that a file with nothing to type starts no lesson; a big one
    // is read on a worker once the lesson's tab is up (and refused there, if it must be).
    if (QFileInfo(path).size() <= SyncLoadBytes) {
        TextFile::Result file = TextFile::load(path);
        if (!file.error.isEmpty()) {
            m_ctx.dialogs.warning(file.error);
            return false;
        }
        if (characterCount(file.lines) < MinimumText) {
            m_ctx.dialogs.warning(TooShortText);
            return false;
        }
        chosen.file = std::move(file);
    }
    m_chosen = std::move(chosen);
    return true;
}

// The text of a file lesson: a practice the program made, or the file chosen (asked for now when
// it was not chosen before the lesson's tab came up). Returns false when a big file is being read
// on a worker (fileLoaded then makes the lesson ready), or when there is nothing to type.
bool LessonEngine::loadTextFile() {
    // A practice made by the program is typed as a file would be, once.
    if (!m_ctx.lesson.PracticeText.isEmpty()) {
        loadPracticeText(std::exchange(m_ctx.lesson.PracticeText, QString()));
        return true;
    }
    if (!m_chosen && !chooseTextFile()) {
        refuseFile();
        return false;
    }
    const ChosenFile chosen = *std::exchange(m_chosen, std::nullopt);
    m_ctx.lesson.TextFileName = chosen.path;
    // A file's lines follow each other without Enter, and it may be timed.
    m_progress.options.noEnter = true;
    m_progress.enterOpen = false;
    LessonHeading h = m_heading;
    h.title = FileTitle;
    h.countdownOffered = true;
    if (!chosen.file) {
        m_progress.phase = LessonPhase::Loading;
        h.title = LoadingText;
        setHeading(h);
        m_loader.start(chosen.path);
        return false;
    }
    setHeading(h);
    if (!takeFile(*chosen.file)) {
        refuseFile();
        return false;
    }
    return true;
}

void LessonEngine::loadPracticeText(const QString& text) {
    m_ctx.lesson.TextFileName.clear();
    LessonHeading h = m_heading;
    // The student sees what the practice is for.
    const QString keys = std::exchange(m_ctx.lesson.PracticeKeys, QString());
    if (!keys.isEmpty()) {
        QStringList shown;
        for (QChar c : keys)
            shown << KeyRows::shown(c);
        h.weakKeys = QStringLiteral("Слабые клавиши: ") + shown.join(QStringLiteral(", "));
    }
    m_progress.options.noEnter = true;
    m_progress.enterOpen = false;
    h.title = QStringLiteral("Слабые места");
    h.countdownOffered = true;
    setHeading(h);
    m_retext.addText(text);
}

void LessonEngine::fileLoaded(const TextFile::Result& file) {
    if (m_progress.phase != LessonPhase::Loading)
        return;
    m_progress.phase = LessonPhase::Ready;
    // Called from the event loop, not from a handler of the window: errors are shown here.
    try {
        LessonHeading h = m_heading;
        h.title = FileTitle;
        setHeading(h);
        if (takeFile(file))
            readyText();
        else
            refuseFile();
    } catch (const VendrixError& e) {
        m_ctx.dialogs.error(e.message());
    }
    publish();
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

// A text that cannot be a lesson (too big, unreadable, not text, too short) was named to the
// student: there is nothing to type, and the student tab comes back for another choice.
void LessonEngine::refuseFile() {
    m_progress.phase = LessonPhase::Finished;
    m_retext.clear();
    m_judge.clearCue();
    publish();
    m_ctx.nav.windowShown();
}

void LessonEngine::readyText() {
    if (!settleText())
        return;
    m_judge.startText();
    emit focusWanted();
    // The current exercise's statistics start from zero.
    m_recorder.start();
}

// A text shorter than the least a lesson needs (a missing exercise too) starts no lesson: the
// student is told, and the student tab comes back.
bool LessonEngine::settleText() {
    LessonState& s = m_ctx.lesson;
    s.LineCount = m_retext.count();
    const int total = characterCount(m_retext.lines());
    if (total < MinimumText) {
        m_ctx.dialogs.warning(TooShortText);
        refuseFile();
        return false;
    }
    m_total = total;
    m_progress.total = total;
    return true;
}

void LessonEngine::clearProgress() {
    LessonProgress& p = m_progress;
    p.typed = p.total = p.errors = std::nullopt;
    p.reaction = p.arrhythmia = p.speed = std::nullopt;
    p.elapsed = std::nullopt;
    p.rhythm = 0;
    publish();
}

// ---------------------------------------------------------------------------------------------
// Keystrokes

bool LessonEngine::isTyping() const {
    return m_progress.phase == LessonPhase::Ready || m_progress.phase == LessonPhase::Typing;
}

bool LessonEngine::keyDown(int key) {
    if (!isTyping())
        return false;
    if (m_judge.refuses(key))
        return false;
    LessonState& s = m_ctx.lesson;
    if (key == Key::Esc)
        s.EscPressed = true;
    if (m_progress.phase == LessonPhase::Ready)
        firstKey();
    if (s.CharNo == 1)
        s.LastRecordTime = moment();
    if (key != Key::Shift)
        metricsKeyDown();
    if (key == Key::Backspace)
        m_re.erase();
    publish();
    return true;
}

// The first key of the lesson: the options are settled and the clocks start.
void LessonEngine::firstKey() {
    LessonProgress& p = m_progress;
    p.phase = LessonPhase::Typing;
    p.optionsOpen = p.enterOpen = false;
    const bool countdown = m_ctx.lesson.WorkMode == WorkMode::Fail && p.options.countdown;
    if (countdown) {
        m_ctx.lesson.CountdownStart = moment();
        m_countdownLength = qint64(p.options.countdownMinutes) * 60 * 1000;
        p.countdownOpen = false;
    }
    setClocks(true, countdown || m_countdownClock);
}

void LessonEngine::keyPress(QChar character) {
    if (!isTyping())
        return;
    const int before = m_ctx.lesson.CharNo;
    const bool passes = m_judge.judge(character, moment());
    if (m_ctx.lesson.CharNo != before)
        m_progress.typed = m_ctx.lesson.CharNo - 1;
    if (passes) {
        if (character == QChar(13))
            m_re.newLine();
        else if (character.unicode() >= 32)
            m_re.insert(character);
    }
    publish();
}

void LessonEngine::keyUp(int key) {
    if (!isTyping())
        return;
    LessonState& s = m_ctx.lesson;
    s.EscPressed = false;
    if (key == Key::Esc) {
        if (s.CharNo >= MinimumText + 1) {
            finishLesson();
            m_progress.errors = s.ErrorCount;
            publish();
            return;
        }
        m_ctx.dialogs.warning(EscTooEarly);
        // The countdown may have ended the lesson while the box was open.
        if (m_progress.phase == LessonPhase::Finished) {
            m_progress.errors = s.ErrorCount;
            publish();
            return;
        }
    }
    m_judge.release();
    progressKeyUp();
    lineEnd();
    m_progress.errors = s.ErrorCount;
    publish();
}

void LessonEngine::lineEnd() {
    switch (m_judge.endOfLine()) {
    case KeystrokeJudge::LineEnd::TextDone:
        finishLesson();
        break;
    case KeystrokeJudge::LineEnd::NextLine:
        emit focusWanted();
        break;
    case KeystrokeJudge::LineEnd::None:
    case KeystrokeJudge::LineEnd::AwaitEnter:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Pause

void LessonEngine::togglePause() {
    if (isPaused())
        resume();
    else if (isTyping())
        pause();
}

void LessonEngine::pause() {
    m_ctx.lesson.PauseStart = moment();
    m_phaseBeforePause = m_progress.phase;
    m_progress.phase = LessonPhase::Paused;
    m_lessonClockWasOn = m_lessonClock;
    m_countdownWasOn = m_countdownClock;
    setClocks(false, false);
    publish();
}

void LessonEngine::resume() {
    LessonState& s = m_ctx.lesson;
    // Every moment a figure is measured from moves on by the pause: the lesson time, the speed,
    // the reaction, the rhythm, the pairs and the countdown then count none of it.
    const qint64 paused = qMax<qint64>(0, s.PauseStart.msecsTo(moment()));
    for (QDateTime* from : {&s.StartTime, &s.LastKeyTime, &s.LastRecordTime, &s.CountdownStart}) {
        if (from->isValid())
            *from = from->addMSecs(paused);
    }
    m_progress.phase = m_phaseBeforePause;
    setClocks(m_lessonClockWasOn, m_countdownWasOn);
    emit focusWanted();
    publish();
}

void LessonEngine::setClocks(bool lesson, bool countdown) {
    if (lesson == m_lessonClock && countdown == m_countdownClock)
        return;
    m_lessonClock = lesson;
    m_countdownClock = countdown;
    emit clocksChanged();
}

void LessonEngine::leaveLesson() {
    const LessonPhase phase = m_progress.phase;
    if (phase == LessonPhase::Idle || phase == LessonPhase::Finished)
        return;
    m_progress.phase = LessonPhase::Idle;
    setClocks(false, false);
    hideWeakKeys();
    publish();
}
