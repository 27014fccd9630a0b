// Reading and writing the fields of the current row by position, with their conversions.
#include "TablePrivate.h"

#include "StoreError.h"
#include "platform/Format.h"

#include <QLocale>
#include <cmath>

using namespace TableDetail;

namespace {

// Formats with up to 15 significant digits in the default locale, without group separators, so a
// value such as 1234.5 comes out without a thousands mark and with that locale's decimal sign.
QString floatText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// One shared null, so current() can return a reference when there is no current row.
const QVariant g_null;

} // namespace

// Returns a reference into the edit buffer or the cached rows, so the position is checked first.
// While a row is being edited, or the cursor is detached, the buffer is the row. Otherwise the
// view is read if needed, and a missing current row yields the shared null. On-demand fields are
// fetched by the row's key, and the fetched row is indexed by the same position.
const QVariant& Table::current(int pos) const {
    if (pos < 0 || pos >= m_schema.fields.size())
        failFile(m_schema.fileName, QStringLiteral("нет поля номер %1").arg(pos));
    if (m_state != Browsing || d->detached)
        return d->buffer[pos];
    ensureView();
    if (d->cur < 0)
        return g_null;
    if (m_schema.fields[pos].onDemand)
        return onDemand(d->rows[d->cur][d->keyPos])[pos];
    return d->rows[d->cur][pos];
}

// Every setter goes through here before converting, so it enforces open, in range, editing and not
// the key for all of them. It sets bit `pos` in `written`; this is the same kind of field mask
// that updateSql turns into a SET list.
QVariant& Table::writable(int pos) {
    requireOpen();
    if (pos < 0 || pos >= m_schema.fields.size())
        failFile(m_schema.fileName, QStringLiteral("нет поля номер %1").arg(pos));
    if (m_state == Browsing)
        failFile(m_schema.fileName, QStringLiteral("запись не открыта для изменения"));
    if (pos == d->keyPos)
        failFile(m_schema.fileName,
                 QStringLiteral("поле «%1» заполняется само").arg(m_schema.fields[pos].name));
    d->modified = true;
    d->written |= quint64(1) << pos;
    return d->buffer[pos];
}

bool Table::isNull(int pos) const {
    return current(pos).isNull();
}

// A null reads as 0. Floats are rounded with qRound64, so 2.5 gives 3. Text is trimmed and must be
// a whole integer: " 42 " gives 42, while "4.2" throws StoreError.
qint64 Table::asInt(int pos) const {
    const QVariant& v = current(pos);
    if (v.isNull())
        return 0;
    switch (m_schema.fields[pos].type) {
    case FieldType::Float:
        return qRound64(v.toDouble());
    case FieldType::Text: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            failFile(m_schema.fileName, QStringLiteral("значение «%1» поля «%2» не является целым числом")
                                            .arg(v.toString(), m_schema.fields[pos].name));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

// A null reads as 0.0. Text is parsed by Format::toNumber, and its ConversionError becomes a
// StoreError that names the value and the field.
double Table::asFloat(int pos) const {
    const QVariant& v = current(pos);
    if (v.isNull())
        return 0.0;
    if (m_schema.fields[pos].type == FieldType::Text) {
        try {
            return Format::toNumber(v.toString());
        } catch (const ConversionError&) {
            failFile(m_schema.fileName, QStringLiteral("значение «%1» поля «%2» не является числом")
                                            .arg(v.toString(), m_schema.fields[pos].name));
        }
    }
    return v.toDouble();
}

// A null gives an empty string. Dates are kept as ISO text and shown in the Format::shortDate
// form.
QString Table::asText(int pos) const {
    const QVariant& v = current(pos);
    if (v.isNull())
        return QString();
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Date:
        return Format::shortDate(QDate::fromString(v.toString(), Qt::ISODate));
    case FieldType::Text:
        break;
    }
    return v.toString();
}

// Text fields are parsed in the short form and other fields from ISO text. Text that does not
// parse gives an invalid QDate rather than an error.
QDate Table::asDate(int pos) const {
    const QVariant& v = current(pos);
    if (v.isNull())
        return QDate();
    if (m_schema.fields[pos].type == FieldType::Text)
        return Format::parseShortDate(v.toString());
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// Returns the stored integer as it stands; setDuration writes it in milliseconds.
qint64 Table::asDuration(int pos) const {
    const QVariant& v = current(pos);
    return v.isNull() ? 0 : v.toLongLong();
}

// A number written to a Text field goes through setText, so the field's length limit still
// applies. Date fields refuse numbers.
void Table::setInt(int pos, qint64 value) {
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        slot = qlonglong(value);
        return;
    case FieldType::Float:
        slot = double(value);
        return;
    case FieldType::Text:
        setText(pos, QString::number(value));
        return;
    case FieldType::Date:
        break;
    }
    failFile(m_schema.fileName,
             QStringLiteral("в поле даты «%1» нельзя записать число").arg(m_schema.fields[pos].name));
}

// NaN and infinities are refused before the type is looked at. Integer and Duration fields store
// the rounded value, so 2.5 becomes 3.
void Table::setFloat(int pos, double value) {
    QVariant& slot = writable(pos);
    if (!std::isfinite(value))
        failFile(m_schema.fileName,
                 QStringLiteral("недопустимое число для поля «%1»").arg(m_schema.fields[pos].name));
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        slot = qlonglong(qRound64(value));
        return;
    case FieldType::Float:
        slot = value;
        return;
    case FieldType::Text:
        setText(pos, floatText(value));
        return;
    case FieldType::Date:
        break;
    }
    failFile(m_schema.fileName,
             QStringLiteral("в поле даты «%1» нельзя записать число").arg(m_schema.fields[pos].name));
}

// Text fields keep the value untrimmed, and its untrimmed length is checked against maxLength.
// Other types parse the trimmed text, and blank text stores a null.
void Table::setText(int pos, const QString& value) {
    QVariant& slot = writable(pos);
    const FieldDef& f = m_schema.fields[pos];
    const QString text = value.trimmed();
    auto bad = [&](const QString& expected) {
        failFile(m_schema.fileName, QStringLiteral("значение «%1» не подходит к полю «%2»: ожидается %3")
                                        .arg(value, f.name, expected));
    };
    switch (f.type) {
    case FieldType::Text:
        if (f.maxLength > 0 && value.size() > f.maxLength)
            failFile(m_schema.fileName,
                     QStringLiteral("текст длиннее %1 знаков для поля «%2»").arg(f.maxLength).arg(f.name));
        slot = value;
        return;
    case FieldType::Integer:
    case FieldType::Duration: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            bad(QStringLiteral("целое число"));
        slot = n;
        return;
    }
    case FieldType::Float: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        try {
            slot = Format::toNumber(text);
        } catch (const ConversionError&) {
            bad(QStringLiteral("число"));
        }
        return;
    }
    case FieldType::Date: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        const QDate date = Format::parseShortDate(text);
        if (!date.isValid())
            bad(QStringLiteral("дата"));
        // Dates are stored as ISO text whatever form they were typed in, which is what asDate and
        // asText read back.
        slot = date.toString(Qt::ISODate);
        return;
    }
    }
}

// An invalid date clears the field. Text fields get the short form through setText.
void Table::setDate(int pos, const QDate& value) {
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Date:
        slot = value.isValid() ? QVariant(value.toString(Qt::ISODate)) : QVariant();
        return;
    case FieldType::Text:
        setText(pos, value.isValid() ? Format::shortDate(value) : QString());
        return;
    default:
        break;
    }
    failFile(m_schema.fileName, QStringLiteral("поле «%1» не является датой").arg(m_schema.fields[pos].name));
}

// Only Duration and Integer fields take a duration.
void Table::setDuration(int pos, qint64 milliseconds) {
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Duration:
    case FieldType::Integer:
        slot = qlonglong(milliseconds);
        return;
    default:
        break;
    }
    failFile(m_schema.fileName,
             QStringLiteral("поле «%1» не является временем").arg(m_schema.fields[pos].name));
}

// Reads any row of the view by index without moving the cursor. Out-of-range input gives a null
// QVariant instead of throwing as current() does.
QVariant Table::value(int row, int pos) const {
    ensureView();
    if (row < 0 || row >= d->rows.size() || pos < 0 || pos >= m_schema.fields.size())
        return QVariant();
    if (m_schema.fields[pos].onDemand)
        return onDemand(d->rows[row][d->keyPos])[pos];
    return d->rows[row][pos];
}
