/*
 * Shows the rows of a Table in four fixed panels, panel i holding row m_top + i, with a scroll bar
 * beside them that moves m_top. The table's reset, row and current-row signals update m_current
 * and m_top and then call refresh, which hides panels past the last row, highlights the current
 * one and copies the user name and four values into the boxes. Every child of a panel has this
 * widget as its event filter, so a press anywhere on a panel with a row emits rowPicked for that
 * row. Nothing is read from the table until setTable is called.
 */
#include "StudentList.h"
#include "platform/ControlName.h"

#include "Fonts.h"
#include "store/Table.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Columns of the values under the heading line, in characters of the monospace heading.
constexpr int ValueColumns[4] = {0, 14, 28, 45};
// Table fields shown in the value boxes, in the same order as ValueColumns and ValueNames: index v
// of all three arrays describes one box.
constexpr int ValueFields[4] = {UserField::Skorost, UserField::Aritm, UserField::Error, UserField::UrokN};
const ControlFamily ValueNames[4] = {Ctl::dbedskorostRow, Ctl::dbedAritmRow, Ctl::dbedErrorRow,
                                     Ctl::dbedurokRow};

// A bound edit box of the list: shows a value, which can be selected and copied but not changed.
QLineEdit* valueBox(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Each setText lays the text out again; the list is refreshed often with nothing changed.
void showValue(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}
} // namespace

StudentList::StudentList(QWidget* parent) : QWidget(parent) {
    setObjectName(Ctl::dbcngriduser.toString());
    const QFont headingFont = Fonts::mono(11);
    // Each box's x comes from its character column times the width of one digit in the monospace
    // heading font, so the boxes sit under their words in the heading. With a 7-pixel advance,
    // column 14 lands at 6 + 98 = 104.
    const double advance = QFontMetricsF(headingFont).horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < Panels; ++i) {
        Panel& p = m_panels[i];
        p.frame = new QFrame(this);
        p.frame->setObjectName(ControlName::numbered(Ctl::dbcngriduserPanel, i).toString());
        p.frame->setFrameShape(QFrame::Box);
        p.frame->setGeometry(0, i * PanelHeight, 453, PanelHeight);
        p.frame->setAutoFillBackground(true);
        // Presses on the frame and on each child go through eventFilter, because a child that
        // takes a press would otherwise keep it from the panel.
        p.frame->installEventFilter(this);
        // The panel's font first: its fields and heading are made in it, not laid out in the
        // window's font and then again in their own.
        p.frame->setFont(headingFont);

        p.name = valueBox(p.frame);
        p.name->setObjectName(ControlName::numbered(Ctl::dbeduserRow, i).toString());
        QFont nameFont = Fonts::mono(13, true);
        nameFont.setUnderline(true);
        p.name->setFont(nameFont);
        p.name->setFrame(false);
        p.name->setGeometry(4, 2, 300, 18);
        // A transparent base lets the frame's highlight colour show behind the name of the current
        // row.
        QPalette clear = p.name->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        p.name->setPalette(clear);
        p.name->installEventFilter(this);

        auto* heading =
            new QLabel(QStringLiteral("Скорость      Аритмия       % ошибок         Урок"), p.frame);
        heading->setGeometry(8, 20, 440, 14);
        heading->installEventFilter(this);

        for (int v = 0; v < 4; ++v) {
            QLineEdit* edit = valueBox(p.frame);
            edit->setObjectName(ControlName::numbered(ValueNames[v], i).toString());
            edit->setGeometry(6 + int(ValueColumns[v] * advance), 34, 60, 19);
            edit->installEventFilter(this);
            p.values[v] = edit;
        }
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setGeometry(453, 0, 16, Panels * PanelHeight);
    // Empty range until the first refresh or scrollTo knows the row count.
    m_scroll->setRange(0, 0);
    // Moving the scroll bar sets the first shown row and redraws all four panels.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_top = value;
        refresh();
    });
    // Without a table rowCount is 0, so this first refresh hides every field.
    refresh();
}

void StudentList::setTable(Table* table) {
    // Drops every connection from the previous table, so its signals stop reaching the lambdas
    // below that read m_table.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (m_table) {
        connect(m_table, &Table::viewReset, this, [this] {
            // A closed table has no current row; -1 highlights no panel and leaves m_top to the
            // clamp in scrollTo.
            m_current = m_table->isOpen() ? m_table->currentRow() : -1;
            scrollTo(m_current);
            refresh();
        });
        connect(m_table, &Table::rowChanged, this, [this](int) { refresh(); });
        connect(m_table, &Table::currentChanged, this, [this](int row) {
            m_current = row;
            scrollTo(row);
            refresh();
        });
        // Once the table is gone, rowCount returns 0 and refresh hides every panel instead of
        // reading it.
        connect(m_table, &QObject::destroyed, this, [this] { m_table = nullptr; });
    }
    refresh();
}

int StudentList::rowCount() const {
    return m_table && m_table->isOpen() ? m_table->recordCount() : 0;
}

// Scrolls only as far as needed to bring the row into view. With 4 panels, m_top 0 and row 6,
// m_top becomes 3 and rows 3 to 6 are shown; with row 1 and m_top 3, m_top becomes 1. The result
// is then held between 0 and count - Panels, so 3 rows always give m_top 0.
void StudentList::scrollTo(int row) {
    const int count = rowCount();
    m_scroll->setRange(0, qMax(0, count - Panels));
    if (row >= 0 && row < m_top)
        m_top = row;
    else if (row >= m_top + Panels)
        m_top = row - Panels + 1;
    m_top = qBound(0, m_top, qMax(0, count - Panels));
    // Blocks valueChanged so setting the bar does not run the refresh lambda; each caller
    // refreshes once itself afterwards.
    QSignalBlocker block(m_scroll);
    m_scroll->setValue(m_top);
}

void StudentList::refresh() {
    const int count = rowCount();
    // The range is set again on every refresh because a rowChanged signal may come with a changed
    // record count.
    m_scroll->setRange(0, qMax(0, count - Panels));
    m_scroll->setPageStep(Panels);
    for (int i = 0; i < Panels; ++i) {
        Panel& p = m_panels[i];
        const int row = m_top + i;
        const bool filled = row < count;
        p.name->setVisible(filled);
        for (QLineEdit* edit : p.values)
            edit->setVisible(filled);
        // The only labels in a panel are its heading, which hides with the fields of an empty
        // panel.
        const auto children = p.frame->findChildren<QLabel*>();
        for (QLabel* label : children)
            label->setVisible(filled);
        QPalette palette = p.frame->palette();
        // The current row gets the light blue ground; every other panel takes the list's own
        // window colour, which also clears an earlier highlight.
        palette.setColor(QPalette::Window, filled && row == m_current
                                               ? QColor(0xd6, 0xe4, 0xf5)
                                               : this->palette().color(QPalette::Window));
        p.frame->setPalette(palette);
        if (!filled)
            continue;
        // Only filled panels are read, so row is always below count here.
        showValue(p.name, m_table->value(row, UserField::User).toString());
        for (int v = 0; v < 4; ++v)
            showValue(p.values[v], m_table->value(row, ValueFields[v]).toString());
    }
}

bool StudentList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < Panels; ++i) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            // The panel is found by the watched widget itself or by any ancestor frame, which
            // covers the name, heading and value boxes.
            if (w && (w == m_panels[i].frame || m_panels[i].frame->isAncestorOf(w))) {
                // A press on an empty panel picks nothing.
                if (m_top + i < rowCount())
                    emit rowPicked(m_top + i);
                break;
            }
        }
    }
    // The press is never consumed, so the value boxes still get it for selecting and copying.
    return QWidget::eventFilter(watched, event);
}

void StudentList::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units of angleDelta, so each notch moves one row, upward for a
    // positive delta. QScrollBar clamps the value to its range, and a change reaches m_top through
    // valueChanged.
    m_scroll->setValue(m_scroll->value() - event->angleDelta().y() / 120);
}
