#include "Trainer.h"

#include "platform/Navigation.h"
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "platform/Sound.h"
#include "stats/DailyStats.h"
#include "stats/DetailedStats.h"
#include "stats/MapView.h"
#include "store/TableStore.h"
#include "students/Assessment.h"
#include "students/StudentRegistry.h"

#include <QHash>

struct Trainer::Parts {
    Parts(Clock& clock, Sound& sound, Dialogs& dialogs)
        : nav(form), ctx{store, form, lesson, nav, clock, sound, dialogs, {}}, engine(ctx), students(ctx),
          assessment(ctx), map(ctx), detailed(ctx), daily(ctx)
    {
    }

    TableStore store;
    FormModel form;
    LessonState lesson;
    Navigation nav;
    Context ctx;
    LessonEngine engine;
    StudentRegistry students;
    Assessment assessment;
    MapView map;
    DetailedStats detailed;
    DailyStats daily;
    QHash<QString, std::function<void()>> clicks;
    bool tablesOpen = false;
};

namespace {
QString s(const char* latin)
{
    return QString::fromLatin1(latin);
}
} // namespace

Trainer::Trainer(Clock& clock, Sound& sound, Dialogs& dialogs, QObject* parent)
    : QObject(parent), d(std::make_unique<Parts>(clock, sound, dialogs))
{
    Parts& p = *d;
    p.ctx.hooks.statUrok = [&p] { p.map.StatUrok(); };
    p.ctx.hooks.zachet = [&p] { p.assessment.Zachet(); };
    p.ctx.hooks.btnAddStatClick = [&p] { p.map.btnAddStatClick(); };
    p.ctx.hooks.clearLabel = [&p] { p.engine.ClearLabel(); };

    p.nav.setShowStep(s("tbsh3"), [&p] { p.students.tbsh3Show(); });
    p.nav.setShowStep(s("tbsh1"), [&p] { p.engine.tbsh1Show(); });
    p.nav.setShowStep(s("tbsh2"), [&p] { p.map.tbsh2Show(); });
    p.nav.setShowStep(s("tbsh4"), [&p] { p.detailed.tbsh4Show(); });
    p.nav.setLeaveStep(s("tbsh4"), [&p] { p.detailed.tbsh4Exit(); });
    p.nav.setShowStep(s("tbsh5"), [&p] { p.daily.tbsh5Show(); });
    p.nav.setLeaveStep(s("tbsh5"), [&p] { p.daily.tbsh5Exit(); });

    auto& c = p.clicks;
    c[s("btnReg")] = [&p] { p.students.btnRegClick(); };
    c[s("btnGo")] = [&p] { p.students.btnGoClick(); };
    c[s("btnLoad")] = [&p] { p.students.btnLoadClick(); };
    c[s("btnStat")] = [&p] { p.students.btnStatClick(); };
    c[s("btnDeleteuser")] = [&p] { p.students.btnDeleteuserClick(); };
    c[s("btnAbsOtn")] = [&p] { p.map.btnAbsOtnClick(); };
    c[s("btnTblStat")] = [&p] { p.map.btnTblStatClick(); };
    c[s("btnShift")] = [&p] { p.map.btnShiftClick(); };
    c[s("btnAddStat")] = [&p] { p.map.btnAddStatClick(); };
    c[s("chbxback")] = [&p] { p.engine.chbxbackClick(); };
    c[s("CheckBox1")] = [&p] { p.engine.CheckBox1Click(); };
    c[s("chbxEnter")] = [&p] { p.engine.chbxEnterClick(); };
    c[s("chbxfont")] = [&p] { p.engine.chbxfontClick(); };
    c[s("chbxArt")] = [&p] { p.engine.chbxArtClick(); };
    c[s("chbxTime")] = [&p] { p.engine.chbxTimeClick(); };
    c[s("rbtndown")] = [&p] { p.engine.rbtndownClick(); };
    c[s("rbtnup")] = [&p] { p.engine.rbtnupClick(); };
    // The navigator of the student list moves the student table's cursor.
    c[s("DBNavigator2.First")] = [&p] { p.store.tbluser.first(); };
    c[s("DBNavigator2.Prior")] = [&p] { p.store.tbluser.prior(); };
    c[s("DBNavigator2.Next")] = [&p] { p.store.tbluser.next(); };
    c[s("DBNavigator2.Last")] = [&p] { p.store.tbluser.last(); };

    initControls();
}

Trainer::~Trainer() = default;

FormModel& Trainer::form()
{
    return d->form;
}
TableStore& Trainer::store()
{
    return d->store;
}
LessonState& Trainer::lesson()
{
    return d->lesson;
}
Navigation& Trainer::nav()
{
    return d->nav;
}
LessonEngine& Trainer::engine()
{
    return d->engine;
}
MapView& Trainer::mapView()
{
    return d->map;
}
DetailedStats& Trainer::detailedStats()
{
    return d->detailed;
}
DailyStats& Trainer::dailyStats()
{
    return d->daily;
}
bool Trainer::tablesOpen() const
{
    return d->tablesOpen;
}

void Trainer::initControls()
{
    FormModel& f = d->form;
    for (const QString& tab : Navigation::tabs())
        f.setVisible(tab, tab == QLatin1String("tbsh3"));

    f.setLeft(s("pgcn"), 0);
    f.setTop(s("pgcn"), 0);
    f.setSize(s("pgcn"), 741, 388);
    f.setLeft(s("grbxHod"), 0);
    f.setTop(s("grbxHod"), 388);
    f.setSize(s("grbxHod"), 741, 50);
    for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"}) {
        f.setText(s(label), QString());
        f.setFontColor(s(label), Colors::Navy);
    }
    for (int panel = 0; panel < 4; ++panel)
        f.setText(QStringLiteral("stbar1:%1").arg(panel), QString());

    // The student tab.
    f.setFontColor(s("lbUser"), Colors::Red);
    f.setText(s("lbUser"), QString());
    f.setText(s("Label2"), QString());
    f.setText(s("edpsw"), QString());
    f.setText(s("eduser"), QStringLiteral("Аноним"));
    f.setText(s("edPassword"), QString());
    f.setMaximum(s("spedSkorost"), 500);
    f.setPosition(s("spedSkorost"), 20);
    f.setMaximum(s("spedAritm"), 50);
    f.setPosition(s("spedAritm"), 0);
    f.setMaximum(s("spedError"), 20);
    f.setPosition(s("spedError"), 0);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"btnGo", "Начать урок"},
                   {"btnDeleteuser", "Удалить пользователя"},
                   {"btnLoad", "Загрузить из файла"},
                   {"btnStat", "Смотреть статистику"},
                   {"btnReg", "Зарегистрировать"}};
    for (const auto& b : buttons) {
        f.setText(s(b.name), QString::fromUtf8(b.caption));
        f.setEnabled(s(b.name), true);
    }

    // The lesson tab and the panel "Ход урока".
    f.setPosition(s("p1"), 0);
    f.setPosition(s("p7"), 0);
    f.setText(s("re0"), QString());
    d->engine.initControls();

    // The statistics tabs.
    d->map.initControls();
    d->detailed.initControls();
    d->daily.initControls();

    f.setEnabled(s("Timer1"), false);
    f.setEnabled(s("Timer2"), false);
}

void Trainer::FormCreate(const QString& folder, bool checkInBackground)
{
    Parts& p = *d;
    p.tablesOpen = guarded([&] {
        if (!checkInBackground) {
            p.store.open(folder);
            return;
        }
        // The verdict comes on the check's own thread; it is taken on this one, between events.
        p.store.open(folder, TableStore::DeepCheck::InBackground,
                     [this] { QMetaObject::invokeMethod(this, &Trainer::takeTablesCheck, Qt::QueuedConnection); });
    });
    if (!p.tablesOpen)
        return; // the tables after the failing one, the bindings and the start values stay undone
    p.students.connectTable();
    p.lesson = LessonState{};
}

bool Trainer::tablesCheckFinished() const { return d->store.fileCheckFinished(); }

void Trainer::takeTablesCheck()
{
    Parts& p = *d;
    if (guarded([&] { p.store.awaitFileCheck(); }))
        return;
    // The tables are closed: the window comes back as it starts when a table cannot be opened.
    p.tablesOpen = false;
    const bool studentTabShown = p.nav.shownTab() == QLatin1String("tbsh3");
    FormShow();
    if (studentTabShown) // already shown, its step did not run again
        guarded([&] { p.students.tbsh3Show(); });
}

void Trainer::FormShow()
{
    Parts& p = *d;
    for (const QString& tab : Navigation::tabs())
        p.nav.setTabVisible(tab, tab == QLatin1String("tbsh3"));
    p.engine.ClearLabel();
    if (p.tablesOpen) {
        guarded([&] {
            if (p.store.tbluser.recordCount() > 0)
                p.store.tbluser.first();
        });
    }
    // The window comes up with the student tab: its show step runs.
    guarded([&] { p.nav.windowShown(); });
}

bool Trainer::click(const QString& name)
{
    Parts& p = *d;
    if (auto it = p.clicks.constFind(name); it != p.clicks.constEnd()) {
        guarded(*it);
        return true;
    }
    bool known = false;
    guarded([&] { known = p.detailed.click(name); });
    return known;
}

void Trainer::showTab(const QString& tab)
{
    if (!d->nav.isTabVisible(tab))
        return;
    guarded([&] { d->nav.showTab(tab); });
}

bool Trainer::keyDown(int key)
{
    bool passes = false;
    guarded([&] { passes = d->engine.keyDown(key); });
    return passes;
}

void Trainer::keyPress(QChar character)
{
    guarded([&] { d->engine.keyPress(character); });
}

void Trainer::keyUp(int key)
{
    guarded([&] { d->engine.keyUp(key); });
}

void Trainer::tick(const QString& timer)
{
    // A tick that was already queued when its timer stopped does nothing.
    if (!d->form.isEnabled(timer))
        return;
    if (timer == QLatin1String("Timer1"))
        guarded([&] { d->engine.Timer1Timer(); });
    else if (timer == QLatin1String("Timer2"))
        guarded([&] { d->engine.Timer2Timer(); });
}

void Trainer::passwordChanged()
{
    guarded([&] { d->students.edpswChange(); });
}

void Trainer::pickStudent(int row)
{
    guarded([&] { d->store.tbluser.moveTo(row); });
}

bool Trainer::guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const VendrixError& e) {
        d->ctx.dialogs.error(e.message());
    } catch (const std::exception& e) {
        d->ctx.dialogs.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
