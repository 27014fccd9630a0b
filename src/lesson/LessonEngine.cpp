#include "LessonEngine.h"

#include "LessonState.h"
#include "TextFile.h"

#include <QFileInfo>
#include "platform/Navigation.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/FormModel.h"
#include "platform/Sound.h"
#include "store/Filter.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"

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

LessonEngine::LessonEngine(Context& ctx) : m_ctx(ctx)
{
    connect(&m_loader, &TextFileLoader::loaded, this, &LessonEngine::fileLoaded);
}

void LessonEngine::initControls()
{
    FormModel& f = m_ctx.form;
    for (const char* box : {"chbxback", "CheckBox1", "chbxEnter", "chbxfont", "chbxArt", "chbxTime"}) {
        f.setChecked(QString::fromLatin1(box), false);
        f.setEnabled(QString::fromLatin1(box), true);
    }
    f.setMaximum(QStringLiteral("sped1"), 60);
    f.setPosition(QStringLiteral("sped1"), 5);
    f.setText(QStringLiteral("lblTime"), QStringLiteral("00:00:00"));
    f.setEnabled(QStringLiteral("Timer1"), false);
    f.setEnabled(QStringLiteral("Timer2"), false);
    f.setChecked(QStringLiteral("rbtndown"), true);
    f.setChecked(QStringLiteral("rbtnup"), false);
    f.setTop(QStringLiteral("pgcn"), 0);
    f.setTop(QStringLiteral("grbxHod"), 388);
    f.setVisible(QStringLiteral("grbxTime"), false);
    f.setMaximum(QStringLiteral("p1"), 100);
    f.setMaximum(QStringLiteral("p7"), 100);
    f.setSize(QStringLiteral("re0"), 10, 20);
    f.setTop(QStringLiteral("re0"), 5);
}

// ---------------------------------------------------------------------------------------------
// Lesson start

void LessonEngine::tbsh1Show()
{
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    TableStore& store = m_ctx.store;
    m_finished = false;
    m_loading = false;

    store.userTbl(m_ctx.clock.today());
    f.setEnabled(QStringLiteral("chbxback"), true);
    f.setEnabled(QStringLiteral("CheckBox1"), true);
    f.setEnabled(QStringLiteral("chbxEnter"), true);
    PositionS();
    ClearLabel();
    setChecked(QStringLiteral("chbxback"), false);
    setChecked(QStringLiteral("CheckBox1"), false);
    setChecked(QStringLiteral("chbxEnter"), false);
    f.setVisible(QStringLiteral("re0"), true);

    s.BackspaceMode = false;
    s.Accepting = true;
    s.AwaitingEnter = s.SkipNextMismatch = s.RecordingError = s.BackspaceDue = s.ClockStarted = false;
    s.ErrorCount = 0;
    s.ArrhythmiaSum = 0;
    s.ShiftLayer = s.TextDone = s.BlindMode = false;
    setChecked(QStringLiteral("chbxfont"), false);

    f.setPosition(QStringLiteral("p1"), 0);
    f.setPosition(QStringLiteral("p7"), 0);
    m_retext.clear();
    m_re.clear();
    m_re.setInsertionColor(Colors::Black);

    const Table& user = store.tbluser;
    const QString urokN = QString::number(user.asInt(UserField::UrokN));
    if (s.WorkMode != WorkModeFail) {
        store.tblurok.setIndex(QStringLiteral("nupr2ind"));
        store.tblurok.setFilter(QStringLiteral("Nupr='") + urokN + QLatin1Char('\''));
        if (!store.tblurok.eof())
            m_retext.addText(store.tblurok.asText(UrokField::Tekst));
        f.setText(QStringLiteral("stbar1:1"), QStringLiteral("Урок№ ") + urokN);
        f.setVisible(QStringLiteral("grbxTime"), false);
    } else {
        const QString path = m_ctx.dialogs.openFileName(FileFilter);
        if (!path.isEmpty()) {
            s.TextFileName = path;
            setChecked(QStringLiteral("chbxEnter"), true);
            f.setEnabled(QStringLiteral("chbxEnter"), false);
            f.setText(QStringLiteral("stbar1:1"), QStringLiteral("Текст "));
            f.setVisible(QStringLiteral("grbxTime"), true);
            // A big file is read on a worker, the window going on meanwhile; the lesson is
            // made ready when its lines are in.
            if (QFileInfo(path).size() > SyncLoadBytes) {
                m_loading = true;
                f.setText(QStringLiteral("stbar1:1"), LoadingText);
                m_loader.start(path);
                return;
            }
            takeFile(TextFile::load(path));
        }
    }
    readyText();
}

void LessonEngine::fileLoaded(const TextFile::Result& file)
{
    if (!m_loading)
        return;
    m_loading = false;
    // Called from the event loop, not from a handler of the window: errors are shown here.
    try {
        m_ctx.form.setText(QStringLiteral("stbar1:1"), QStringLiteral("Текст "));
        takeFile(file);
        readyText();
    } catch (const VendrixError& e) {
        m_ctx.dialogs.error(e.message());
    }
}

void LessonEngine::takeFile(const TextFile::Result& file)
{
    if (!file.error.isEmpty()) {
        m_ctx.dialogs.warning(file.error);
        return;
    }
    m_retext.addLines(file.lines);
    // The lesson would stop at the first character that no key types: the student is told.
    if (!file.untypable.isEmpty())
        m_ctx.dialogs.warning(TextFile::untypableWarning(file.untypable));
}

void LessonEngine::readyText()
{
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    TableStore& store = m_ctx.store;
    const Table& user = store.tbluser;
    f.setText(QStringLiteral("stbar1:0"), QStringLiteral("Ученик: ") + user.asText(UserField::User));
    f.setText(QStringLiteral("stbar1:2"), QStringLiteral("Норматив: Скор- ") +
                                              QString::number(user.asInt(UserField::Skorost)) +
                                              QStringLiteral(",  Ошибок- ") +
                                              QString::number(user.asInt(UserField::Error)) +
                                              QStringLiteral(",  Аритм- ") +
                                              QString::number(user.asInt(UserField::Aritm)));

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
    f.setText(QStringLiteral("Label4"), QString::number(total));

    s.LinesDone = 0;
    s.CurrentLine = m_retext.line(0);
    s.LineLength = s.CurrentLine.size();
    s.CharNo = 1;
    s.Column = 1;
    AddS();
    f.setFocus(QStringLiteral("re"));

    // The current exercise's statistics start from zero.
    Table& keys = store.tblbukva2;
    while (!keys.eof()) {
        keys.edit();
        keys.setInt(BukvaField::Summa, 0);
        keys.setInt(BukvaField::Error, 0);
        keys.setFloat(BukvaField::Time, 0.0);
        keys.post();
        keys.next();
    }
    store.checkpoint();
}

void LessonEngine::ClearLabel()
{
    FormModel& f = m_ctx.form;
    for (int i = 3; i <= 9; ++i)
        f.setText(QStringLiteral("Label%1").arg(i), QString());
    f.setPosition(QStringLiteral("p7"), 0);
}

void LessonEngine::setChecked(const QString& box, bool checked)
{
    if (!m_ctx.form.setChecked(box, checked))
        return;
    if (box == QLatin1String("chbxback"))
        chbxbackClick();
    else if (box == QLatin1String("CheckBox1"))
        CheckBox1Click();
    else if (box == QLatin1String("chbxEnter"))
        chbxEnterClick();
    else if (box == QLatin1String("chbxfont"))
        chbxfontClick();
    else if (box == QLatin1String("chbxTime"))
        chbxTimeClick();
}

// ---------------------------------------------------------------------------------------------
// Keystrokes

bool LessonEngine::isTyping() const
{
    return m_ctx.form.isVisible(QStringLiteral("tbsh1")) && !m_finished && !m_loading;
}

bool LessonEngine::keyDown(int key)
{
    if (!isTyping())
        return false;
    if (ApplicationEvents1ShortCut(key))
        return false;
    reKeyDown(key);
    if (key == Key::Backspace)
        m_re.erase();
    return true;
}

void LessonEngine::keyPress(QChar character)
{
    if (!isTyping())
        return;
    if (!reKeyPress(character))
        return;
    if (character == QChar(13))
        m_re.newLine();
    else if (character.unicode() >= 32)
        m_re.insert(character);
}

void LessonEngine::keyUp(int key)
{
    if (!isTyping())
        return;
    reKeyUp(key);
}

bool LessonEngine::ApplicationEvents1ShortCut(int key)
{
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

void LessonEngine::startLine()
{
    LessonState& s = m_ctx.lesson;
    s.CurrentLine = m_retext.line(0);
    s.LineLength = s.CurrentLine.size();
    PositionS();
    AddS();
}

void LessonEngine::reKeyDown(int key)
{
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    if (key == Key::Esc)
        s.EscPressed = true;
    if (f.isEnabled(QStringLiteral("chbxback"))) {
        // The first key of the lesson: the options are settled and the clocks start.
        f.setEnabled(QStringLiteral("chbxback"), false);
        f.setEnabled(QStringLiteral("Timer1"), true);
        f.setEnabled(QStringLiteral("CheckBox1"), false);
        f.setEnabled(QStringLiteral("chbxEnter"), false);
        if (s.WorkMode == WorkModeFail && f.isChecked(QStringLiteral("chbxTime"))) {
            s.CountdownStart = moment();
            s.CountdownLength = qint64(f.position(QStringLiteral("sped1"))) * 60 * 1000;
            f.setEnabled(QStringLiteral("Timer2"), true);
            f.setEnabled(QStringLiteral("chbxTime"), false);
        }
    }
    if (s.CharNo == 1)
        s.LastRecordTime = moment();
    if (key != Key::Shift)
        metricsKeyDown();
}

bool LessonEngine::reKeyPress(QChar& character)
{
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
    wrongCharacter();
    return s.BackspaceDue;
}

void LessonEngine::correctCharacter()
{
    LessonState& s = m_ctx.lesson;
    if (!s.ClockStarted) {
        s.StartTime = moment();
        s.ClockStarted = true;
    }
    if (s.CharNo > 1)
        StatRecord();
    m_re.setInsertionColor(s.BlindMode ? Colors::InfoBk : Colors::Black);
    s.CharNo += 1;
    m_ctx.form.setText(QStringLiteral("Label3"), QString::number(s.CharNo - 1));
    s.Column += 1;
    if (s.Column - 1 != s.LineLength)
        AddS();
}

void LessonEngine::wrongCharacter()
{
    LessonState& s = m_ctx.lesson;
    if (s.CharNo > 1) {
        FlagScope recording(s.RecordingError);
        StatRecord();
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

void LessonEngine::reKeyUp(int key)
{
    LessonState& s = m_ctx.lesson;
    s.EscPressed = false;
    if (key == Key::Esc) {
        if (s.CharNo >= MinimumText + 1) {
            FinishLesson();
            m_ctx.form.setText(QStringLiteral("Label5"), QString::number(s.ErrorCount));
            return;
        }
        m_ctx.dialogs.warning(EscTooEarly);
        // The countdown may have ended the lesson while the box was open.
        if (m_finished) {
            m_ctx.form.setText(QStringLiteral("Label5"), QString::number(s.ErrorCount));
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
    m_ctx.form.setText(QStringLiteral("Label5"), QString::number(s.ErrorCount));
}

void LessonEngine::nextLineWithoutEnter()
{
    LessonState& s = m_ctx.lesson;
    s.AwaitingEnter = false;
    s.Accepting = true;
    s.SkipNextMismatch = false;
    m_retext.deleteFirst();
    m_re.newLine();
    m_ctx.form.setFocus(QStringLiteral("re"));
    if (m_retext.line(0).isEmpty()) {
        FinishLesson();
        return;
    }
    startLine();
}

// ---------------------------------------------------------------------------------------------
// Cursor overlay

void LessonEngine::PositionS()
{
    FormModel& f = m_ctx.form;
    f.setLeft(QStringLiteral("re0"), -10);
    f.setTop(QStringLiteral("re0"), 5);
    f.setSize(QStringLiteral("re0"), m_ctx.lesson.ArtifactFix ? 11 : 10, 20);
}

void LessonEngine::AddS()
{
    FormModel& f = m_ctx.form;
    const LessonState& s = m_ctx.lesson;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.CurrentLine.size();
    f.setText(QStringLiteral("re0"), hasExpected ? QString(s.CurrentLine.at(s.Column - 1)) : QString());
    f.setLeft(QStringLiteral("re0"), f.state(QStringLiteral("re0")).left + 10);
}

void LessonEngine::EnterS()
{
    FormModel& f = m_ctx.form;
    f.setSize(QStringLiteral("re0"), 66, 20);
    f.setText(QStringLiteral("re0"), QStringLiteral("Enter"));
    f.setLeft(QStringLiteral("re0"), f.state(QStringLiteral("re0")).left + 10);
}
