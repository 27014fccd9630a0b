/*
 * Builds the keyboard switch, the on-screen keyboard and the wrong-layout label, and resizes the
 * window as the keyboard comes and goes. tabShown and toggled both end in place. place does
 * nothing unless the keyboard's visibility must change; otherwise it lays the keyboard out under
 * the client's base height and refits the window. A single-shot timer ends the model's flash of a
 * wrong key.
 */
#include "KeyboardPanel.h"

#include "Fonts.h"
#include "LessonKeyboardWidget.h"
#include "LessonPage.h"
#include "lesson/LayoutGuard.h"
#include "stats/LessonKeyboard.h"
#include "trainer/Trainer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

const QString KeyboardPanel::ToggleText = QStringLiteral("Показывать клавиатуру");

namespace {
constexpr int FlashMilliseconds = 250;
constexpr int Gap = 2;
} // namespace

KeyboardPanel::KeyboardPanel(Trainer& trainer, LessonPage& page, QWidget& client, int baseHeight,
                             QObject* parent)
    : QObject(parent), m_trainer(trainer), m_client(client), m_baseHeight(baseHeight) {
    // Right of "Устранить артефакты", short of the column of the lesson options.
    m_toggle = new QCheckBox(ToggleText, &page);
    m_toggle->setObjectName(QStringLiteral("showKeyboard"));
    m_toggle->setGeometry(300, 336, 180, 17);
    m_toggle->setFocusPolicy(Qt::NoFocus); // the typing field keeps the focus
    m_toggle->setChecked(true);
    m_toggle->raise();
    connect(m_toggle, &QCheckBox::clicked, this, &KeyboardPanel::toggled);

    m_keyboard = new LessonKeyboardWidget(trainer.lessonKeyboard(), &client);
    m_keyboard->hide();

    const QRect field = page.re()->geometry();
    m_warning = new QLabel(LayoutGuard::WarningText, &page);
    m_warning->setObjectName(QStringLiteral("layoutWarning"));
    m_warning->setFont(Fonts::ui(12, true));
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->setStyleSheet(
        QStringLiteral("QLabel { color: #a00000; background: #ffe4e1; border: 1px solid #a00000; }"));
    // The label sits inside the field's lower edge: 2 units in from each side, 23 high, and ending
    // just above the field's bottom edge.
    m_warning->setGeometry(field.left() + 2, field.bottom() - 24, field.width() - 4, 23);
    m_warning->hide();
    connect(&trainer.layoutGuard(), &LayoutGuard::warningChanged, m_warning, &QWidget::setVisible);

    // A wrong key shows red only for a moment.
    auto* flashEnd = new QTimer(this);
    flashEnd->setSingleShot(true);
    flashEnd->setInterval(FlashMilliseconds);
    LessonKeyboard& model = trainer.lessonKeyboard();
    connect(flashEnd, &QTimer::timeout, &model, [&model] { model.flash(0); });
    // The timer starts only when it is idle, so a second wrong key within 250 ms does not lengthen
    // the flash. The timeout clears it with flash(0).
    connect(&model, &LessonKeyboard::changed, flashEnd, [&model, flashEnd] {
        if (model.flashed() && !flashEnd->isActive())
            flashEnd->start();
    });
}

void KeyboardPanel::tabShown(bool lessonTab) {
    m_lessonTab = lessonTab;
    if (lessonTab)
        m_toggle->setChecked(m_trainer.keyboardShown());
    place();
}

void KeyboardPanel::toggled(bool on) {
    m_trainer.setKeyboardShown(on);
    place();
}

void KeyboardPanel::place() {
    const bool shown = m_lessonTab && m_toggle->isChecked();
    // Without this check the window would be refitted, and possibly moved, on every tab change.
    if (shown == m_keyboard->isVisible())
        return;
    const QSize size = m_keyboard->sizeHint();
    // Centred horizontally, 2 units below the base height. With a base height of 400 and a
    // keyboard 200 high, the keyboard spans 402 to 601 and the client grows to 604.
    m_keyboard->setGeometry((m_client.width() - size.width()) / 2, m_baseHeight + Gap, size.width(),
                            size.height());
    m_keyboard->setVisible(shown);
    m_client.setFixedHeight(m_baseHeight + (shown ? size.height() + 2 * Gap : 0));
    QWidget* window = m_client.window();
    if (window->layout())
        window->layout()->activate();
    window->setFixedSize(window->sizeHint());
    // A window that grew past the foot of the screen moves up, as far as the screen's top.
    if (const QScreen* screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        const int below = window->frameGeometry().bottom() - room.bottom();
        // Example: a frame bottom at 1100, with the screen's room ending at 1040, moves the window
        // up by 60, but never above the room's top. Hiding the keyboard does not move the window
        // back.
        if (shown && below > 0)
            window->move(window->x(), qMax(room.top(), window->y() - below));
    }
}
