#pragma once

#include <QObject>

class LessonKeyboardWidget;
class LessonPage;
class QCheckBox;
class QLabel;
class QWidget;
class Trainer;

// The lesson's aids on the window: the switch "Показывать клавиатуру" on the lesson tab, the
// keyboard under the window's other controls while the lesson tab is shown with the switch on
// (the window grows by its height, nothing else moves), and the wrong-layout warning over the
// foot of the typing field. The switch is the current student's, kept by the trainer.
class KeyboardPanel : public QObject {
    Q_OBJECT
public:
    // `client` is the window's central widget; its height without the keyboard is `baseHeight`.
    KeyboardPanel(Trainer& trainer, LessonPage& page, QWidget& client, int baseHeight,
                  QObject* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    LessonKeyboardWidget* keyboard() const { return m_keyboard; }
    QLabel* warning() const { return m_warning; }

    // The lesson tab was shown or left: the switch takes the student's choice, the keyboard
    // shows or hides.
    void tabShown(bool lessonTab);

    static const QString ToggleText;

private:
    void toggled(bool on);
    void place();

    Trainer& m_trainer;
    QWidget& m_client;
    int m_baseHeight;
    bool m_lessonTab = false;
    QCheckBox* m_toggle;
    LessonKeyboardWidget* m_keyboard;
    QLabel* m_warning;
};
