/*
 * Puts the student registry's and the assessment's signals onto the student tab and the verdict
 * controls, and calls the registry for each of the tab's actions with the text of the password
 * box. The constructor's connections keep the list caption, the count, the button states, the
 * status bar and the verdict up to date. initControls writes the start values from the registry's
 * current list, so the controls are right before any signal arrives. The action methods read edpsw
 * at the moment of the call and do no checks of their own.
 */
#include "StudentForm.h"

#include "platform/FormModel.h"
#include "students/Assessment.h"
#include "students/StudentRegistry.h"

namespace {
Tone markOf(bool ok) {
    return ok ? Tone::Good : Tone::Bad;
}

// Unfinished, like any value not named in the switch, gets the warning tone.
Tone toneOf(Verdicts::Verdict verdict) {
    switch (verdict) {
    case Verdicts::Verdict::Passed:
        return Tone::Good;
    case Verdicts::Verdict::Failed:
        return Tone::Bad;
    case Verdicts::Verdict::Unfinished:
        break;
    }
    return Tone::Warning;
}
} // namespace

StudentForm::StudentForm(FormModel& form, StudentRegistry& registry, Assessment& assessment)
    : m_form(form), m_registry(registry), m_assessment(assessment) {
    connect(&registry, &StudentRegistry::listChanged, this, [this](const StudentList& list) {
        m_form.setText(Ctl::lbUser, list.caption);
        m_form.setText(Ctl::Label2, list.count);
        // The five action buttons are always enabled or disabled together. Registration has its
        // own flag.
        for (ControlName button : actionButtons())
            m_form.setEnabled(button, list.actionsEnabled);
        m_form.setEnabled(Ctl::btnReg, list.registrationEnabled);
    });
    connect(&registry, &StudentRegistry::statusChanged, this, [this](const StudentStatus& status) {
        m_form.setText(Ctl::stbar1Student, status.student);
        m_form.setText(Ctl::stbar1Norms, status.norms);
    });
    connect(&registry, &StudentRegistry::passwordCleared, this,
            [this] { m_form.setText(Ctl::edpsw, QString()); });
    connect(&registry, &StudentRegistry::registrationCleared, this, [this] {
        m_form.setText(Ctl::eduser, QString());
        m_form.setText(Ctl::edPassword, QString());
    });
    connect(&registry, &StudentRegistry::judgedExerciseWithdrawn, this,
            [this] { m_form.setVisible(Ctl::btnAddStat, false); });
    connect(&registry, &StudentRegistry::startOffered, this, [this] { m_form.setFocus(Ctl::btnGo); });

    // lb1 to lb3 show the norms and lb4 to lb6 the result. Speed and arrhythmia may be missing and
    // then come out blank, while the error share is always written.
    connect(&assessment, &Assessment::judged, this, [this](const Verdicts& v) {
        // The result as the lesson's panel showed it, beside the norms.
        const LessonResult& r = v.result;
        const auto figure = [](const std::optional<double>& value, int decimals) {
            return value ? Figures::text(*value, decimals) : QString();
        };
        m_form.setText(Ctl::lb1, QString::number(v.norms.speed));
        m_form.setText(Ctl::lb2, QString::number(v.norms.arrhythmia));
        m_form.setText(Ctl::lb3, QString::number(v.norms.errors));
        m_form.setText(Ctl::lb4, figure(r.speed, Figures::SpeedDecimals));
        m_form.setText(Ctl::lb5, figure(r.arrhythmia, Figures::ArrhythmiaDecimals));
        m_form.setText(Ctl::lb6, Figures::text(r.errorShare, Figures::ErrorShareDecimals));
        m_form.setTone(Ctl::lb4, markOf(v.speedOk));
        m_form.setTone(Ctl::lb5, markOf(v.rhythmOk));
        m_form.setTone(Ctl::lb6, markOf(v.errorsOk));
        // Emptied first, so that the text comes back in the new tone.
        m_form.setText(Ctl::RichEdit1, QString());
        m_form.setTone(Ctl::RichEdit1, toneOf(v.verdict));
        m_form.setText(Ctl::RichEdit1, v.verdictText());
        m_form.setVisible(Ctl::btnAddStat, v.addable);
    });
}

// The one list behind both the constructor's handler and initControls, so both switch the same
// five buttons.
const QList<ControlName>& StudentForm::actionButtons() {
    static const QList<ControlName> names{Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat,
                                          Ctl::btnChangePassword};
    return names;
}

void StudentForm::initControls() {
    FormModel& f = m_form;
    const StudentList& list = m_registry.list();
    f.setText(Ctl::lbUser, list.caption);
    f.setText(Ctl::Label2, list.count);
    f.setText(Ctl::edpsw, QString());
    f.setText(Ctl::eduser, QStringLiteral("Аноним"));
    f.setText(Ctl::edPassword, QString());
    f.setMaximum(Ctl::spedSkorost, 500);
    // The speed starts from a default StudentNorms, within the maximum of 500 set just above.
    f.setPosition(Ctl::spedSkorost, StudentNorms().speed);
    // Norms a beginner who types without errors passes with (see StudentNorms).
    const StudentNorms beginner;
    f.setMaximum(Ctl::spedAritm, 50);
    f.setPosition(Ctl::spedAritm, beginner.arrhythmia);
    f.setMaximum(Ctl::spedError, 20);
    f.setPosition(Ctl::spedError, beginner.errors);
    // The captions are UTF-8 byte strings turned into QString by fromUtf8, so the source file must
    // be saved as UTF-8.
    const struct {
        ControlName name;
        const char* caption;
    } buttons[] = {{Ctl::btnGo, "Начать урок"},
                   {Ctl::btnDeleteuser, "Удалить пользователя"},
                   {Ctl::btnLoad, "Загрузить из файла"},
                   {Ctl::btnStat, "Смотреть статистику"},
                   {Ctl::btnChangePassword, "Сменить пароль"},
                   {Ctl::btnReg, "Зарегистрировать"}};
    for (const auto& b : buttons)
        f.setText(b.name, QString::fromUtf8(b.caption));
    for (ControlName button : actionButtons())
        f.setEnabled(button, list.actionsEnabled);
    f.setEnabled(Ctl::btnReg, list.registrationEnabled);
}

QString StudentForm::password() const {
    return m_form.text(Ctl::edpsw);
}

// Name, password and the three norms are read from their boxes at the moment of the click. The
// norms are positions limited by the maxima that initControls sets.
void StudentForm::registerStudent() {
    Registration r;
    r.name = m_form.text(Ctl::eduser);
    r.password = m_form.text(Ctl::edPassword);
    r.skorost = m_form.position(Ctl::spedSkorost);
    r.aritm = m_form.position(Ctl::spedAritm);
    r.error = m_form.position(Ctl::spedError);
    m_registry.registerStudent(r);
}

// Like the four methods after it, this passes the password box's current text to the registry.
void StudentForm::startNextExercise() {
    m_registry.startNextExercise(password());
}

bool StudentForm::acceptFileLesson() {
    return m_registry.acceptFileLesson(password());
}

void StudentForm::showStatistics() {
    m_registry.showStatistics(password());
}

void StudentForm::deleteStudent() {
    m_registry.deleteStudent(password());
}

void StudentForm::changePassword() {
    m_registry.changePassword(password());
}

void StudentForm::passwordTyped() {
    m_registry.passwordTyped(password());
}

// No argument: the assessment tells the verdict it already holds, and its judged signal fills the
// controls.
void StudentForm::judgeExercise() {
    m_assessment.tellVerdict();
}
