#include "MainWindow.h"

#include "AboutBox.h"
#include "ClassDialog.h"
#include "Fonts.h"
#include "FormBinder.h"
#include "HelpWindow.h"
#include "KeyFilter.h"
#include "KeyboardPanel.h"
#include "LessonPage.h"
#include "SegmentBar.h"
#include "StatsPages.h"
#include "StudentList.h"
#include "StudentPage.h"
#include "TableExport.h"
#include "WidgetState.h"
#include "lesson/LessonEngine.h"
#include "platform/Dialogs.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "store/TableStore.h"
#include "trainer/Trainer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// The window's resources live in a static library: register them before the first use.
static void initUiResources() {
    Q_INIT_RESOURCE(ui);
}

namespace {
const QStringList& tabCaptions() {
    static const QStringList captions{QStringLiteral("Ученик"), QStringLiteral("Работа"),
                                      QStringLiteral("Статистика"), QStringLiteral("Развернутая статистика"),
                                      QStringLiteral("Статистика по дням")};
    return captions;
}
} // namespace

Color MainWindow::rhythmColor(int index) {
    if (index <= 2)
        return Colors::Green;
    if (index <= 6)
        return Colors::Lime;
    if (index <= 15)
        return Colors::Yellow;
    if (index <= 30)
        return Colors::Red;
    return Colors::Maroon;
}

void MainWindow::setApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("vendrix"));
    QApplication::setOrganizationName(QStringLiteral("Vendrix"));
    // No display name: the window system would show it after every window's title.
}

MainWindow::MainWindow(Trainer& trainer, QWidget* parent) : QMainWindow(parent), m_trainer(trainer) {
    initUiResources();
    setObjectName(Ctl::Form1.toString());
    setWindowTitle(QStringLiteral("Клавиатурный тренажер \"Vendrix\""));
    // The format is given: a file name alone makes the image reader ask every image plugin.
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/ui/vendrix.png"), "PNG")));
    // The window's font is every widget's font from the start: a widget made before it joins
    // the window would otherwise lay out its text in the system font first. The window sets it
    // as its own as well, so that the menu bar, which otherwise takes the theme's font for its
    // class, inherits it.
    QApplication::setFont(Fonts::ui(11));
    setFont(Fonts::ui(11));

    buildMenu();
    buildPages();
    buildTimers();
    m_keys = new KeyFilter(trainer, this);
    // Any key, click or turn of the wheel in the program's windows keeps the student's session.
    qApp->installEventFilter(this);
    // The model drives the widgets from here on.
    bindModel();
    connectNavigation();
    connectStudentTab();
    showModel();
    placeOnScreen();
}

// The page control with the student page; the other pages wait for their tab (see buildPage).
void MainWindow::buildPages() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    central->setFixedSize(742, 438);
    setCentralWidget(central);

    m_pgcn = new QTabWidget(central);
    m_pgcn->setObjectName(Ctl::pgcn.toString());
    m_pgcn->setGeometry(0, 0, 741, 388);
    m_pgcn->setDocumentMode(false);
    m_pgcn->tabBar()->setExpanding(false);
    m_pgcn->tabBar()->setFocusPolicy(Qt::NoFocus);

    m_student = new StudentPage;
    m_pages[0] = m_student;
    // The lesson and statistics pages are built when their tab is first shown or made visible
    // (see buildPage): the window comes up with the student tab alone. A page made late
    // shows the same as one made now: it mirrors the model when it is made.
    for (int i = 1; i < 5; ++i) {
        m_pages[i] = new QWidget;
        auto* layout = new QVBoxLayout(m_pages[i]);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    const QList<ControlName>& tabs = Navigation::tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        m_pages[i]->setObjectName(tabs.at(i).toString());
        m_pgcn->addTab(m_pages[i], tabCaptions().at(i));
    }

    // In a lesson its tab is the only one: the rest of the tab bar's row says what a practice
    // of weak keys trains.
    auto* weakKeys = new QLabel(m_pgcn);
    weakKeys->setObjectName(Ctl::weakKeysLine.toString());
    weakKeys->setGeometry(200, 2, 536, 20);
    weakKeys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    weakKeys->setFont(Fonts::ui(11, true));
    weakKeys->hide();

    buildProgressPanel(central);
    buildStatusBar();
}

void MainWindow::buildTimers() {
    // The lab's server is followed while the window runs: the student list, and tables that
    // could not reach it at start. Without a server this reads nothing.
    m_follow = new QTimer(this);
    m_follow->setInterval(Trainer::FollowIntervalMs);
    connect(m_follow, &QTimer::timeout, this, [this] { m_trainer.followServer(); });
    m_follow->start();
}

// The binder puts the model onto the window's widgets; these controls need their own treatment.
void MainWindow::bindModel() {
    m_binder = new FormBinder(m_trainer.form(), this);
    for (ControlName tab : Navigation::tabs())
        m_binder->setApplier(tab, [this, tab](FormModel::Property property) {
            if (property == FormModel::Visible)
                applyTabVisible(tab);
        });
    m_binder->setApplier(Ctl::re0, [this](FormModel::Property) {
        if (m_lesson)
            m_lesson->placeOverlay();
    });
    m_binder->setApplier(
        Ctl::p7, [this](FormModel::Property) { m_p7->setPosition(m_trainer.form().position(Ctl::p7)); });
    m_binder->setApplier(Ctl::stbar1Student, [this](FormModel::Property property) {
        if (property == FormModel::Text)
            showElided(Ctl::stbar1Student);
    });
    // The panel "Ход урока" below the pages or above them, as its radio buttons say.
    connect(&m_trainer.form(), &FormModel::changed, this,
            [this](ControlName name, FormModel::Property property) {
                if (name == Ctl::rbtnup && property == FormModel::Checked)
                    placeProgressPanel();
            });
    // The window's own controls and the student page; the other pages join when they are built.
    m_binder->join(this);
}

// The shown tab follows the model, and a tab the user picks goes to the trainer.
void MainWindow::connectNavigation() {
    connect(m_binder, &FormBinder::edited, this, [this](ControlName name) {
        if (name == Ctl::edpsw)
            m_trainer.passwordChanged();
    });
    connect(&m_trainer.nav(), &Navigation::shownTabChanged, this, &MainWindow::showTabFromModel);
    connect(&m_trainer.nav(), &Navigation::shownTabChanged, this, [this](ControlName tab) {
        if (m_keyboard)
            m_keyboard->tabShown(tab == Ctl::tbsh1);
    });
    connect(m_pgcn, &QTabWidget::currentChanged, this, [this](int index) {
        buildPage(index);
        if (m_switchingTab || index < 0)
            return;
        const ControlName tab = Navigation::tabs().value(index);
        if (tab != m_trainer.nav().shownTab())
            m_trainer.showTab(tab);
    });
    // A click on the tab already shown: the student tab reads its list again.
    connect(m_pgcn->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        const ControlName tab = Navigation::tabs().value(index);
        if (index >= 0 && tab == m_trainer.nav().shownTab())
            m_trainer.showTab(tab);
    });
}

void MainWindow::connectStudentTab() {
    m_student->list()->setTable(&m_trainer.store().tbluser);
    connect(m_student->list(), &StudentList::rowPicked, this,
            [this](int row) { m_trainer.pickStudent(row); });
    connect(m_student, &StudentPage::inputRefused, this,
            [this](const QString& message) { m_trainer.dialogs().warning(message); });
    connect(m_student, &StudentPage::navigatorClicked, this,
            [this](ControlName name) { m_trainer.click(name); });
    connectButtons(m_student);
}

void MainWindow::showModel() {
    m_binder->syncAll();
    for (ControlName tab : Navigation::tabs())
        applyTabVisible(tab);
    showTabFromModel(m_trainer.nav().shownTab());
}

// 750 × 505 with the frame; centred on the screen.
void MainWindow::placeOnScreen() {
    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(375, 252));
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_trainer.noteActivity();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

LessonPage* MainWindow::lessonPage() {
    buildPage(1);
    return m_lesson;
}

void MainWindow::buildPage(int index) {
    if (index < 1 || index > 4 || m_pageBuilt[index])
        return;
    m_pageBuilt[index] = true;
    if (index == 1) {
        m_lesson = new LessonPage(m_trainer.form(), m_trainer.engine());
        m_pages[1]->layout()->addWidget(m_lesson);
        // Its controls join the model's mirror and take the model's state.
        m_binder->join(m_lesson);
        connectButtons(m_lesson);
        connect(m_lesson, &LessonPage::inputRefused, this,
                [this](const QString& message) { m_trainer.dialogs().warning(message); });
        m_keys->setTypingField(m_lesson->re());
        m_keyboard =
            new KeyboardPanel(m_trainer, *m_lesson, *centralWidget(), centralWidget()->height(), this);
        m_keyboard->tabShown(m_trainer.nav().shownTab() == Ctl::tbsh1);
        return;
    }
    // A statistics page joins the binder itself: it registers its own appliers there.
    QWidget* page = index == 2   ? StatsPages::mapPage(m_trainer, *m_binder)
                    : index == 3 ? StatsPages::detailedPage(m_trainer, *m_binder)
                                 : StatsPages::dailyPage(m_trainer, *m_binder);
    m_pages[index]->layout()->addWidget(page);
}

AboutBox* MainWindow::about() {
    if (!m_about) {
        m_about = new AboutBox(this);
        m_about->hide();
    }
    const TableStore& store = m_trainer.store();
    m_about->setDataFolder(m_trainer.tablesOpen() ? store.place() : QString());
    return m_about;
}

void MainWindow::placeProgressPanel() {
    const bool up = m_trainer.form().isChecked(Ctl::rbtnup);
    m_pgcn->move(0, up ? 50 : 0);
    if (QWidget* panel = centralWidget()->findChild<QWidget*>(Ctl::grbxHod.toString()))
        panel->move(0, up ? 0 : 388);
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(Ctl::MainMenu1.toString());
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(Ctl::N1.toString());
    QAction* practice = file->addAction(QStringLiteral("Тренировать слабые места"), this,
                                        [this] { m_trainer.click(Ctl::practiceButton); });
    practice->setObjectName(QStringLiteral("practiceAction"));
    QAction* save = file->addAction(QStringLiteral("Сохранить таблицу…"), this, [this] {
        TableExport::saveShown(m_pgcn->currentWidget(), m_trainer.dialogs());
    });
    save->setObjectName(QStringLiteral("saveTableAction"));
    QAction* signOut =
        file->addAction(QStringLiteral("Завершить сеанс"), this, [this] { m_trainer.signOut(); });
    signOut->setObjectName(QStringLiteral("signOutAction"));
    // None leaves a lesson half typed; the practice and the sign-out are a signed-in student's;
    // only the statistics tabs have something to save.
    const auto follow = [this, practice, save, signOut] {
        const ControlName tab = m_trainer.nav().shownTab();
        const bool signedIn = m_trainer.session().isOpen();
        practice->setEnabled(tab != Ctl::tbsh1 && signedIn);
        signOut->setEnabled(tab != Ctl::tbsh1 && signedIn);
        save->setEnabled(tab == Ctl::tbsh2 || tab == Ctl::tbsh4 || tab == Ctl::tbsh5);
    };
    connect(&m_trainer.nav(), &Navigation::shownTabChanged, this, follow);
    connect(&m_trainer.session(), &Session::changed, this, follow);
    follow();
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Выход"), this, &MainWindow::N2Click);
    exit->setObjectName(Ctl::N2.toString());
    // The teacher's room, a window of its own that opens only with the teacher's password.
    QAction* classRoom = bar->addAction(QStringLiteral("Класс"), this, [this] {
        auto* dialog = new ClassDialog(m_trainer.store(), m_trainer.dialogs(), m_trainer.clock(),
                                       PasswordHash(), m_trainer.teacherFile());
        connect(dialog, &ClassDialog::studentsChanged, this, [this] { m_trainer.studentsChanged(); });
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    });
    classRoom->setObjectName(QStringLiteral("classAction"));
    QMenu* trouble = bar->addMenu(QStringLiteral("Если есть проблемы - жми сюда!"));
    trouble->setObjectName(Ctl::N3.toString());
    QAction* help = trouble->addAction(QStringLiteral("Помощь"), this, &MainWindow::N4Click);
    help->setObjectName(Ctl::N4.toString());
    QAction* about = trouble->addAction(QStringLiteral("О программе"), this, &MainWindow::N5Click);
    about->setObjectName(Ctl::N5.toString());
}

QWidget* MainWindow::buildProgressPanel(QWidget* parent) {
    auto* panel = new QGroupBox(parent);
    panel->setObjectName(Ctl::grbxHod.toString());
    panel->setGeometry(0, 388, 741, 50);
    panel->setTitle(QStringLiteral("Ход урока"));
    panel->setFont(Fonts::mono(13, true)); // the title's font; every text inside sets its own

    const struct {
        const char* caption;
        int captionLeft, top;
        const char* value;
        int valueLeft;
    } rows[] = {{"Время урока", 4, 16, "Label7", 92},       {"Ср. скорость", 4, 28, "Label9", 92},
                {"Символов всего", 172, 16, "Label4", 288}, {"Символов набрано", 172, 28, "Label3", 288},
                {"Ошибок", 352, 16, "Label5", 472},         {"Время реакции (с)", 352, 28, "Label6", 472},
                {"Аритмия %", 560, 8, "Label8", 636}};
    const QFont small = Fonts::mono(11);
    QPalette navy = panel->palette();
    navy.setColor(QPalette::WindowText, WidgetState::resolve(Colors::Navy, navy));
    for (const auto& row : rows) {
        auto* caption = new QLabel(QString::fromUtf8(row.caption), panel);
        caption->setFont(small);
        caption->setGeometry(row.captionLeft, row.top, row.valueLeft - row.captionLeft - 2, 13);
        auto* value = new QLabel(panel);
        value->setObjectName(QString::fromLatin1(row.value));
        value->setFont(small);
        value->setPalette(navy);
        // Transparent, on the panel's own painting: a picture of the panel taken once matches
        // neither a screen of another density nor a panel drawn again in another style.
        value->setGeometry(row.valueLeft, row.top, row.valueLeft == 636 ? 97 : 76, 13);
    }
    m_p7 = new SegmentBar(panel);
    m_p7->setObjectName(Ctl::p7.toString());
    m_p7->setGeometry(532, 34, 201, 8);
    m_p7->setSegments(100);
    m_p7->setColorOf(&MainWindow::rhythmColor);
    return panel;
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(Ctl::stbar1.toString());
    bar->setSizeGripEnabled(false);
    // The student's panel is wider than the others need: a name of 20 letters fits whole. The
    // norms' text takes about 280 pixels.
    const int widths[] = {220, 100, 330, 75};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(ControlName::numbered(Ctl::stbar1Panel, i).toString());
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFont(Fonts::ui(11));
        bar->addWidget(panel);
    }
    bar->setFixedHeight(21);
}

// A text too long for its status panel ends in "…", and the panel's tooltip shows it whole.
void MainWindow::showElided(ControlName panelName) {
    auto* panel = findChild<QLabel*>(panelName.toString());
    if (!panel)
        return;
    const QString text = m_trainer.form().text(panelName);
    const int room = panel->contentsRect().width() - 2 * panel->margin() - 4;
    const QString shown = panel->fontMetrics().elidedText(text, Qt::ElideRight, room);
    panel->setText(shown);
    panel->setToolTip(shown == text ? QString() : text);
}

void MainWindow::connectButtons(QWidget* root) {
    const auto buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        const ControlName name = ControlName::fromString(button->objectName());
        if (name.isNull() || button->objectName().startsWith(Ctl::DBNavigator2.view()))
            continue;
        if (button->parent() && button->parent()->inherits("QTabBar"))
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, button, name](bool checked) {
            FormModel& form = m_trainer.form();
            if (button->isCheckable()) {
                form.setChecked(name, checked);
                // A radio button unchecks the others of its group.
                if (qobject_cast<QRadioButton*>(button) && button->autoExclusive() &&
                    button->parentWidget()) {
                    const auto siblings = button->parentWidget()->findChildren<QRadioButton*>(
                        QString(), Qt::FindDirectChildrenOnly);
                    for (QRadioButton* other : siblings) {
                        if (other != button && !other->objectName().isEmpty())
                            form.setChecked(ControlName::fromString(other->objectName()), false);
                    }
                }
            }
            m_trainer.click(name);
        });
    }
}

void MainWindow::applyTabVisible(ControlName tab) {
    const int index = Navigation::tabs().indexOf(tab);
    if (index < 0)
        return;
    const bool visible = m_trainer.form().isVisible(tab);
    if (visible)
        buildPage(index); // before the tab can be shown or its controls take the focus
    if (m_pgcn->isTabVisible(index) == visible)
        return;
    m_switchingTab = true;
    m_pgcn->setTabVisible(index, visible);
    m_switchingTab = false;
    // Hiding the shown tab makes Qt pick another; put back the one the model shows.
    showTabFromModel(m_trainer.nav().shownTab());
}

void MainWindow::showTabFromModel(ControlName tab) {
    const int index = Navigation::tabs().indexOf(tab);
    if (index < 0 || m_pgcn->currentIndex() == index)
        return;
    m_switchingTab = true;
    m_pgcn->setCurrentIndex(index);
    m_switchingTab = false;
}

void MainWindow::N2Click() {
    close();
}

void MainWindow::N4Click() {
    // Inside the program: no browser is needed, and none is asked for.
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void MainWindow::N5Click() {
    AboutBox* box = about();
    box->move(geometry().center() - box->rect().center());
    box->exec();
}
