#include "LessonPage.h"
#include "WidgetState.h"

#include "Fonts.h"
#include "RangeSpinBox.h"
#include "UnderlineCursor.h"
#include "lesson/LessonEngine.h"
#include "platform/FormModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {
constexpr int TextPixels = 16; // 12 points at 96 dpi

// The look of a typed character: black, red while a wrong one waits for its Backspace, and in
// the field's own background colour when typed blind.
Color markColor(TypingField::Mark mark) {
    switch (mark) {
    case TypingField::Mark::Wrong:
        return Colors::Red;
    case TypingField::Mark::Hidden:
        return Colors::InfoBk;
    case TypingField::Mark::Normal:
        break;
    }
    return Colors::Black;
}

QCheckBox* checkBox(QWidget* parent, ControlName name, const QString& text, int left, int top, int width) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name.toString());
    box->setGeometry(left, top, width, 17);
    return box;
}

QTextEdit* textView(QWidget* parent, ControlName name, const QRect& geometry) {
    auto* view = new QTextEdit(parent);
    view->setObjectName(name.toString());
    view->setGeometry(geometry);
    view->setFont(Fonts::mono(TextPixels));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setUndoRedoEnabled(false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    return view;
}
} // namespace

LessonPage::LessonPage(FormModel& form, LessonEngine& engine, QWidget* parent)
    : QWidget(parent), m_form(form), m_engine(engine) {
    // The window's tab tbsh1 holds this page (and carries the name).
    buildTextViews();
    buildOptions();
    buildTimerBox();
    buildPause();
    followEngine();
    showEngineText();
}

// The exercise text, the progress bar, the typing field and the underline over the expected
// character.
void LessonPage::buildTextViews() {
    m_retext = textView(this, Ctl::retext, {0, 5, 725, 128});
    m_retext->setLineWrapMode(QTextEdit::NoWrap);
    m_retext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_retext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_retext->setFocusPolicy(Qt::NoFocus);
    m_retext->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* p1 = new QProgressBar(this);
    p1->setObjectName(Ctl::p1.toString());
    p1->setGeometry(0, 134, 725, 19);
    p1->setTextVisible(false);
    p1->setRange(0, 100);
    p1->setValue(0);

    m_re = textView(this, Ctl::re, {0, 156, 725, 129});
    m_re->setFocusPolicy(Qt::StrongFocus);
    m_re->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette yellow = m_re->palette();
    yellow.setColor(QPalette::Base, WidgetState::resolve(Colors::InfoBk, yellow));
    m_re->setPalette(yellow);

    m_re0 = new UnderlineCursor(this);
    m_re0->setObjectName(Ctl::re0.toString());
    QFont underlined = Fonts::mono(TextPixels);
    underlined.setUnderline(true);
    m_re0->setFont(underlined);
    m_re0->setContentsMargins(0, 0, 0, 0);
    m_re0->setIndent(0);
    m_re0->setMargin(0);
    m_re0->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_re0->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_re0->hide();
}

// The lesson options and the place of the panel "Ход урока".
void LessonPage::buildOptions() {
    checkBox(this, Ctl::chbxback, QStringLiteral("Включить использование backspace"), 484, 292, 241);
    checkBox(this, Ctl::CheckBox1, QStringLiteral("Отключить подчеркивание символа"), 484, 308, 241);
    checkBox(this, Ctl::chbxEnter, QStringLiteral("Выключить \"Enter\""), 484, 324, 241);
    checkBox(this, Ctl::chbxfont, QStringLiteral("Включить слепую печать"), 484, 340, 241);
    checkBox(this, Ctl::chbxArt, QStringLiteral("Устранить артефакты"), 156, 336, 245);

    auto* upDown = new QGroupBox(QStringLiteral("Местоположение панели \"Ход урока\""), this);
    upDown->setObjectName(Ctl::grbxUpDown.toString());
    upDown->setGeometry(156, 292, 245, 37);
    auto* down = new QRadioButton(QStringLiteral("внизу"), upDown);
    down->setObjectName(Ctl::rbtndown.toString());
    down->setGeometry(12, 17, 90, 17);
    down->setChecked(true);
    auto* up = new QRadioButton(QStringLiteral("вверху"), upDown);
    up->setObjectName(Ctl::rbtnup.toString());
    up->setGeometry(120, 17, 90, 17);
}

// "Пауза" beside the panel's place, and the cover it puts over the texts.
void LessonPage::buildPause() {
    auto* button = new QPushButton(QStringLiteral("Пауза"), this);
    button->setObjectName(Ctl::btnPause.toString());
    button->setGeometry(405, 292, 75, 25);
    button->setFocusPolicy(Qt::NoFocus); // the typing field keeps the focus
    button->setToolTip(QStringLiteral("Пауза и продолжение урока: клавиша Pause или F5"));

    m_cover = new QLabel(QStringLiteral("Пауза\n\nВремя урока остановлено.\nЧтобы продолжить, нажмите "
                                        "«Продолжить», Pause или F5."),
                         this);
    m_cover->setObjectName(Ctl::pauseCover.toString());
    m_cover->setGeometry(0, 5, 725, 280);
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setFont(Fonts::ui(14, true));
    m_cover->setAutoFillBackground(true);
    m_cover->setFrameShape(QFrame::Box);
    m_cover->hide();
}

void LessonPage::buildTimerBox() {
    auto* timeBox = new QGroupBox(QStringLiteral("Режим таймера"), this);
    timeBox->setObjectName(Ctl::grbxTime.toString());
    timeBox->setGeometry(0, 292, 145, 61);
    checkBox(timeBox, Ctl::chbxTime, QStringLiteral("включить"), 8, 17, 130);
    auto* minutes = new RangeSpinBox(QStringLiteral("Минуты таймера"), 1, 60, timeBox);
    minutes->setObjectName(Ctl::sped1.toString());
    minutes->showValue(5);
    minutes->setGeometry(8, 35, 52, 21);
    connect(minutes, &RangeSpinBox::refused, this, &LessonPage::inputRefused);
    auto* left = new QLabel(QStringLiteral("00:00:00"), timeBox);
    left->setObjectName(Ctl::lblTime.toString());
    left->setFont(Fonts::mono(13, true));
    left->setGeometry(66, 37, 76, 17);
}

// The source view and the typing field show the engine's lines and typed characters as they change.
void LessonPage::followEngine() {
    connect(&m_engine.retext(), &TextLines::changed, this, &LessonPage::showSourceLines);
    TypingField& field = m_engine.re();
    connect(&field, &TypingField::inserted, this, [this](QChar character, TypingField::Mark mark) {
        QTextCursor cursor(m_re->document());
        cursor.movePosition(QTextCursor::End);
        if (character == QLatin1Char('\n')) {
            cursor.insertBlock();
        } else {
            QTextCharFormat format;
            format.setForeground(WidgetState::resolve(markColor(mark), m_re->palette()));
            cursor.insertText(QString(character), format);
        }
        m_re->setTextCursor(cursor);
        m_re->ensureCursorVisible();
    });
    connect(&field, &TypingField::erased, this, [this] {
        QTextCursor cursor(m_re->document());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
        m_re->setTextCursor(cursor);
    });
    connect(&field, &TypingField::cleared, m_re, &QTextEdit::clear);
    // The cue follows the lesson's cursor column.
    connect(&m_engine, &LessonEngine::progressChanged, this, [this](const LessonProgress& p) {
        if (p.column == m_cueColumn && p.enterCue == m_cueEnter && p.options.wideCursor == m_cueWide)
            return;
        placeOverlay();
    });
}

// What the engine holds when the page is made (it may be made during a lesson): its source
// lines and the characters typed so far. These are the engine's, not the form model's.
void LessonPage::showEngineText() {
    showSourceLines();
    m_re->clear();
    QTextCursor cursor(m_re->document());
    for (const TypingField::Run& run : m_engine.re().content()) {
        if (run.character == QLatin1Char('\n')) {
            cursor.insertBlock();
            continue;
        }
        QTextCharFormat format;
        format.setForeground(WidgetState::resolve(markColor(run.mark), m_re->palette()));
        cursor.insertText(QString(run.character), format);
    }
}

void LessonPage::showSourceLines() {
    // Only the lines the view can show: a big file's text is hundreds of thousands of lines,
    // and the view is set anew at every line.
    constexpr int ShownLines = 12;
    const QString text = m_engine.retext().lines().mid(0, ShownLines).join(QLatin1Char('\n'));
    if (m_retext->toPlainText() != text)
        m_retext->setPlainText(text);
    placeOverlay();
}

double LessonPage::characterLeft(int index) const {
    m_retext->document()->size(); // lays the text out if it was not yet
    const QTextBlock block = m_retext->document()->firstBlock();
    QTextLayout* layout = block.layout();
    const QFontMetricsF metrics(m_retext->font());
    const double margin = m_retext->document()->documentMargin();
    double x;
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        const int length = block.length() - 1;
        const int inside = qBound(0, index, length);
        x = layout->position().x() + line.cursorToX(inside);
        // Beyond the text of the line (the "Enter" cue of an empty view) continue by the advance.
        x += (index - inside) * metrics.horizontalAdvance(QLatin1Char(' '));
    } else {
        x = margin + index * metrics.horizontalAdvance(QLatin1Char(' '));
    }
    x -= m_retext->horizontalScrollBar()->value();
    return m_retext->viewport()->mapTo(this, QPoint(0, 0)).x() + x;
}

void LessonPage::placeOverlay() {
    const ControlState& s = m_form.state(Ctl::re0);
    if (m_re0->text() != s.text)
        m_re0->setText(s.text);
    const LessonProgress& p = m_engine.progress();
    m_cueColumn = p.column;
    m_cueEnter = p.enterCue;
    m_cueWide = p.options.wideCursor;
    const QFontMetricsF metrics(m_re0->font());
    const int index = p.column;
    const double left = characterLeft(index);
    int width;
    // The cue stands after the line's end, where the source view shows nothing to underline.
    m_re0->setTextDrawn(p.enterCue);
    if (p.enterCue)
        width = qCeil(metrics.horizontalAdvance(s.text.isEmpty() ? QStringLiteral("Enter") : s.text)) + 2;
    else // the wider cue leaves no trace of the one before on screens that would keep one
        width = qCeil(metrics.horizontalAdvance(QLatin1Char('W'))) + (p.options.wideCursor ? 1 : 0);
    const QTextBlock block = m_retext->document()->firstBlock();
    double top = m_retext->document()->documentMargin();
    double height = metrics.height();
    if (QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        top = layout->position().y() + layout->lineAt(0).y();
        height = layout->lineAt(0).height();
    }
    const QPoint origin = m_retext->viewport()->mapTo(this, QPoint(0, 0));
    m_re0->setGeometry(qFloor(left), origin.y() + qFloor(top), width, qCeil(height));
    m_re0->setVisible(s.visible && index >= 0);
    m_re0->raise();
    m_cover->raise(); // nothing of the text shows through a pause
}

void LessonPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeOverlay();
}
