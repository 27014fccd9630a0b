/*
 * Puts the lesson engine's signals onto the form model and turns the lesson tab's clicks and
 * control changes into engine calls. The constructor connects the engine's progress, heading,
 * exercise and focus signals to the show methods, and the form model's change signal to follow.
 * show remembers the last progress it wrote in m_shown and writes a control only when its value
 * differs. While m_fresh is set, every control is written, whatever m_shown holds. initControls
 * sets m_fresh again, so the first progress after a reset is written whole.
 */
#include "LessonForm.h"

#include "lesson/LessonEngine.h"
#include "lesson/LessonResult.h"
#include "platform/FormModel.h"
#include "platform/Format.h"

namespace {
// An optional figure as text: the formatter's result when there is a value, an empty string when
// there is none, so a missing figure blanks its label. For example, typed = 42 with the number
// formatter gives "42", and an empty typed gives "".
template <typename T, typename F> QString shown(const std::optional<T>& value, F text) {
    return value ? text(*value) : QString();
}
} // namespace

LessonForm::LessonForm(FormModel& form, LessonEngine& engine) : m_form(form), m_engine(engine) {
    connect(&engine, &LessonEngine::progressChanged, this, &LessonForm::show);
    connect(&engine, &LessonEngine::headingChanged, this, &LessonForm::showHeading);
    connect(&engine, &LessonEngine::exerciseShown, this, &LessonForm::showExercise);
    // Whatever the engine's reason for wanting focus, it always goes to the typing field re.
    connect(&engine, &LessonEngine::focusWanted, this, [this] { m_form.setFocus(Ctl::re); });
    // Every property change of every control reaches follow, which acts on only two of them.
    connect(&form, &FormModel::changed, this,
            [this](ControlName name, FormModel::Property property) { follow(name, property); });
}

// The option boxes are enabled here, but showOptions later enables or disables four of them from
// the progress. chbxfont and chbxArt are never disabled by this class.
void LessonForm::initControls() {
    for (ControlName box :
         {Ctl::chbxback, Ctl::CheckBox1, Ctl::chbxEnter, Ctl::chbxfont, Ctl::chbxArt, Ctl::chbxTime})
        m_form.setEnabled(box, true);
    m_form.setMaximum(Ctl::sped1, 60);
    m_form.setPosition(Ctl::sped1, 5);
    m_form.setChecked(Ctl::rbtndown, true);
    m_form.setChecked(Ctl::rbtnup, false);
    m_form.setMaximum(Ctl::p1, 100);
    m_form.setMaximum(Ctl::p7, 100);
    // Set before the reset, so the next show writes every control even where the new progress
    // equals what m_shown still holds from an earlier lesson.
    m_fresh = true;
    m_engine.reset();
}

// The handlers capture the engine and the form by reference, not this, so they stay usable only
// while those two objects live. Each check box handler reads the box's state as it is after the
// click.
void LessonForm::addClicks(QHash<ControlName, std::function<void()>>& c) {
    LessonEngine& e = m_engine;
    FormModel& f = m_form;
    c[Ctl::chbxback] = [&e, &f] { e.setBackspaceMode(f.isChecked(Ctl::chbxback)); };
    c[Ctl::CheckBox1] = [&e, &f] { e.setCursorHidden(f.isChecked(Ctl::CheckBox1)); };
    c[Ctl::chbxEnter] = [&e, &f] { e.setEnterOff(f.isChecked(Ctl::chbxEnter)); };
    c[Ctl::chbxfont] = [&e, &f] { e.setBlindMode(f.isChecked(Ctl::chbxfont)); };
    c[Ctl::chbxArt] = [&e, &f] { e.setWideCursor(f.isChecked(Ctl::chbxArt)); };
    c[Ctl::chbxTime] = [&e, &f] { e.setCountdown(f.isChecked(Ctl::chbxTime)); };
    c[Ctl::btnPause] = [&e] { e.togglePause(); };
    // The panel's place is the window's own; the typing field keeps the focus.
    c[Ctl::rbtndown] = [&f] { f.setFocus(Ctl::re); };
    c[Ctl::rbtnup] = [&f] { f.setFocus(Ctl::re); };
}

// The minutes of the countdown follow their box; the lesson's tab going away ends its typing.
void LessonForm::follow(ControlName name, int property) {
    // Only a Position change of sped1 passes minutes on; for example, moving the box to 5 calls
    // setCountdownMinutes(5). tbsh1 becoming visible does nothing; only its hiding ends the
    // lesson.
    if (name == Ctl::sped1 && property == FormModel::Position)
        m_engine.setCountdownMinutes(m_form.position(Ctl::sped1));
    else if (name == Ctl::tbsh1 && property == FormModel::Visible && !m_form.isVisible(Ctl::tbsh1))
        m_engine.leaveLesson();
}

// showFigures and showOptions compare against m_shown before it is replaced at the end, so all
// three steps compare with the same previous progress.
void LessonForm::show(const LessonProgress& p) {
    showFigures(p);
    showOptions(p);
    // A reference to m_shown, not a copy: it must not be read after m_shown is assigned below.
    const LessonProgress& was = m_shown;
    // The pause caption and the cover change only when the phase changes, so a run of progress
    // updates in the same phase leaves them alone.
    if (m_fresh || p.phase != was.phase) {
        const bool paused = p.phase == LessonPhase::Paused;
        m_form.setText(Ctl::btnPause, paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
        m_form.setVisible(Ctl::pauseCover, paused);
    }
    if (m_fresh || p.cue != was.cue)
        m_form.setText(Ctl::re0, p.cue);
    // A lesson that could not be stored cannot be added to the summary.
    if (!p.stored && (m_fresh || was.stored))
        m_form.setVisible(Ctl::btnAddStat, false);
    // Only now does the new progress become the one compared against, after every write above has
    // used the old one.
    m_shown = p;
    m_fresh = false;
}

void LessonForm::showFigures(const LessonProgress& p) {
    const LessonProgress& was = m_shown;
    const bool all = m_fresh;
    auto number = [](auto v) { return QString::number(v); };
    if (all || p.typed != was.typed)
        m_form.setText(Ctl::Label3, shown(p.typed, number));
    if (all || p.total != was.total)
        m_form.setText(Ctl::Label4, shown(p.total, number));
    if (all || p.errors != was.errors)
        m_form.setText(Ctl::Label5, shown(p.errors, number));
    if (all || p.reaction != was.reaction)
        m_form.setText(Ctl::Label6, shown(p.reaction, [](double v) {
                           return Figures::text(v, Figures::ReactionDecimals);
                       }));
    if (all || p.elapsed != was.elapsed)
        m_form.setText(Ctl::Label7, shown(p.elapsed, Format::timeText));
    // Unlike the other figures, an absent today leaves the status bar's last time in place instead
    // of blanking it.
    if (p.today && (all || p.today != was.today))
        m_form.setText(Ctl::stbar1Today, Format::timeText(*p.today));
    if (all || p.arrhythmia != was.arrhythmia)
        m_form.setText(Ctl::Label8, shown(p.arrhythmia, [](double v) {
                           return Figures::text(v, Figures::ArrhythmiaDecimals);
                       }));
    if (all || p.speed != was.speed)
        m_form.setText(Ctl::Label9,
                       shown(p.speed, [](double v) { return Figures::text(v, Figures::SpeedDecimals); }));
    // A percentage on the bar p1, whose maximum initControls sets to 100.
    if (all || p.percentTyped != was.percentTyped)
        m_form.setPosition(Ctl::p1, p.percentTyped);
    if (all || p.rhythm != was.rhythm)
        m_form.setPosition(Ctl::p7, p.rhythm);
    // countdownLeft is not optional, so it is always formatted, even when the countdown is off.
    if (all || p.countdownLeft != was.countdownLeft)
        m_form.setText(Ctl::lblTime, Format::timeText(p.countdownLeft));
}

void LessonForm::showOptions(const LessonProgress& p) {
    const LessonOptions& o = p.options;
    const LessonOptions& was = m_shown.options;
    const bool all = m_fresh;
    if (all || o.backspaceMode != was.backspaceMode)
        m_form.setChecked(Ctl::chbxback, o.backspaceMode);
    if (all || o.hideCursor != was.hideCursor) {
        m_form.setChecked(Ctl::CheckBox1, o.hideCursor);
        // Hiding the cursor also hides the cue line re0, and showing it brings the line back.
        m_form.setVisible(Ctl::re0, !o.hideCursor);
    }
    if (all || o.noEnter != was.noEnter)
        m_form.setChecked(Ctl::chbxEnter, o.noEnter);
    if (all || o.blindMode != was.blindMode)
        m_form.setChecked(Ctl::chbxfont, o.blindMode);
    if (all || o.wideCursor != was.wideCursor)
        m_form.setChecked(Ctl::chbxArt, o.wideCursor);
    if (all || o.countdown != was.countdown)
        m_form.setChecked(Ctl::chbxTime, o.countdown);
    // One flag opens or closes both the backspace box and the cursor box together.
    if (all || p.optionsOpen != m_shown.optionsOpen) {
        m_form.setEnabled(Ctl::chbxback, p.optionsOpen);
        m_form.setEnabled(Ctl::CheckBox1, p.optionsOpen);
    }
    if (all || p.enterOpen != m_shown.enterOpen)
        m_form.setEnabled(Ctl::chbxEnter, p.enterOpen);
    if (all || p.countdownOpen != m_shown.countdownOpen)
        m_form.setEnabled(Ctl::chbxTime, p.countdownOpen);
}

// Each heading field is optional: an absent one leaves its control as it was. An empty weakKeys
// text is still written and hides the line.
void LessonForm::showHeading(const LessonHeading& h) {
    if (h.title)
        m_form.setText(Ctl::stbar1Lesson, *h.title);
    if (h.weakKeys) {
        m_form.setText(Ctl::weakKeysLine, *h.weakKeys);
        m_form.setVisible(Ctl::weakKeysLine, !h.weakKeys->isEmpty());
    }
    if (h.countdownOffered)
        m_form.setVisible(Ctl::grbxTime, *h.countdownOffered);
}

// The map shows the exercise in absolute values: title and view buttons say so, whatever view
// was chosen after an earlier lesson.
void LessonForm::showExercise() {
    // This title is the same text titleText gives for the absolute view, and the two captions are
    // the ones StatsForm uses for the summary and relative requests.
    m_form.setText(Ctl::lbl1, QStringLiteral("абсолютная статистика текущего упражнения"));
    m_form.setText(Ctl::btnTblStat, QStringLiteral("Показать общ статист"));
    m_form.setText(Ctl::btnAbsOtn, QStringLiteral("Показать отн"));
}
