#pragma once

#include "platform/Color.h"
#include "platform/ControlName.h"

#include <QMainWindow>

class AboutBox;
class FormBinder;
class HelpWindow;
class KeyFilter;
class KeyboardPanel;
class LessonPage;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTimer;
class SegmentBar;
class StudentPage;
class Trainer;

// The main window Form1: the menu, the page control pgcn with its five tabs, the lesson
// progress panel grbxHod and the status bar stbar1. It shows the trainer's form model and
// hands every user action to the trainer.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Trainer& trainer, QWidget* parent = nullptr);
    ~MainWindow() override;

    Trainer& trainer() { return m_trainer; }
    QTabWidget* pages() const { return m_pgcn; }
    StudentPage* studentPage() const { return m_student; }
    // The lesson page, made now if it was not yet (see buildPage).
    LessonPage* lessonPage();
    // The lesson's keyboard, its switch and the layout warning (made with the lesson page).
    KeyboardPanel* keyboardPanel() const { return m_keyboard; }
    // The About box, made at its first use.
    AboutBox* about();

    // Menu actions. "Помощь" shows the help in a window of the program's own.
    void N2Click();
    void N4Click();
    void N5Click();

    // Colour of segment `index` (0..99) of the arrhythmia bar p7: green while the rhythm is
    // even, through lime, yellow and red to maroon.
    static Color rhythmColor(int index);

    // The application's name and organisation (where its settings and data would be kept).
    static void setApplicationIdentity();

protected:
    // Notes every key, click and turn of the wheel in the program as activity at the machine.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildTimers();
    void placeProgressPanel();
    void bindModel();
    void connectNavigation();
    void connectStudentTab();
    void showModel();
    void placeOnScreen();
    QWidget* buildProgressPanel(QWidget* parent);
    void buildMenu();
    void buildStatusBar();
    void showElided(ControlName panelName);
    void connectButtons(QWidget* root);
    void showTabFromModel(ControlName tab);
    void buildPage(int index);
    void applyTabVisible(ControlName tab);

    Trainer& m_trainer;
    QTabWidget* m_pgcn = nullptr;
    StudentPage* m_student = nullptr;
    LessonPage* m_lesson = nullptr;
    QWidget* m_pages[5] = {};
    bool m_pageBuilt[5] = {true, false, false, false, false};
    SegmentBar* m_p7 = nullptr;
    QTimer* m_follow = nullptr; // follows the lab's server (Trainer::followServer)
    AboutBox* m_about = nullptr;
    HelpWindow* m_help = nullptr; // made at the first "Помощь"
    FormBinder* m_binder = nullptr;
    KeyFilter* m_keys = nullptr;
    KeyboardPanel* m_keyboard = nullptr; // the lesson's keyboard and layout warning
    bool m_switchingTab = false;
};
