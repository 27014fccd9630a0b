/*
 * Parses filter text by hand into terms, then binds them to a table schema as a WHERE fragment
 * with one placeholder per term, each literal converted to its field's type. The Parser walks the
 * string once with a single index, which every error reports one-based. bind resolves each field,
 * calls convert, and joins the pieces with AND. Every failure is a StoreError quoting the whole
 * expression.
 */
#include "Filter.h"

#include "StoreError.h"
#include "platform/Format.h"

#include <QLocale>

namespace Filter {

namespace {

QString quoted(const QString& text) {
    return QStringLiteral("«%1»").arg(text);
}

// Recursive descent over the small grammar:
//   expression := term | "(" term ")" { "and" "(" term ")" }
//   term       := field ("=" | "<>") literal
//   literal    := "'" { char | "''" } "'" | ["-"] digits ["." digits]
class Parser {
public:
    explicit Parser(const QString& text) : m_s(text) {}

    // Blank text gives no terms. A leading parenthesis selects the bracketed form, where each term
    // is wrapped and joined by and; otherwise one bare term must fill the text.
    FilterExpression run() {
        FilterExpression result;
        result.text = m_s;
        skipBlanks();
        if (atEnd())
            return result;
        if (peek() == u'(') {
            for (;;) {
                expect(u'(', QStringLiteral("«(»"));
                result.terms.append(term());
                skipBlanks();
                expect(u')', QStringLiteral("«)»"));
                skipBlanks();
                if (atEnd())
                    break;
                // A trailing and with nothing after it fails at the expected opening parenthesis.
                keywordAnd();
                skipBlanks();
            }
        } else {
            result.terms.append(term());
            skipBlanks();
            if (!atEnd())
                fail(QStringLiteral("лишний текст после условия"));
        }
        return result;
    }

private:
    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s.at(m_i); }
    void skipBlanks() {
        while (!atEnd() && peek().isSpace())
            ++m_i;
    }
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    // An error at the first character reports position 1.
    [[noreturn]] void fail(const QString& what) const {
        throw StoreError(QStringLiteral("Ошибка в выражении фильтра %1, позиция %2: %3")
                             .arg(quoted(m_s))
                             .arg(m_i + 1)
                             .arg(what));
    }

    void expect(char16_t c, const QString& shown) {
        if (peek() != QChar(c))
            fail(QStringLiteral("ожидается %1").arg(shown));
        ++m_i;
    }

    void keywordAnd() {
        static const QString word = QStringLiteral("and");
        // The comparison ignores case, and a following name character rejects the match, so andy
        // is not the keyword. Near the end, mid returns fewer than three characters and the
        // comparison fails.
        if (m_s.mid(m_i, 3).compare(word, Qt::CaseInsensitive) != 0 ||
            (m_i + 3 < m_s.size() && isNameChar(m_s.at(m_i + 3))))
            fail(QStringLiteral("ожидается «and»"));
        m_i += 3;
    }

    FilterTerm term() {
        FilterTerm t;
        skipBlanks();
        const int start = m_i;
        if (atEnd() || !peek().isLetter())
            fail(QStringLiteral("ожидается имя поля"));
        while (!atEnd() && isNameChar(peek()))
            ++m_i;
        t.field = m_s.mid(start, m_i - start);
        skipBlanks();
        if (peek() == u'=') {
            ++m_i;
        } else if (peek() == u'<' && m_i + 1 < m_s.size() && m_s.at(m_i + 1) == u'>') {
            t.equal = false;
            m_i += 2;
        } else {
            fail(QStringLiteral("ожидается «=» или «<>»"));
        }
        skipBlanks();
        literal(t);
        return t;
    }

    void literal(FilterTerm& t) {
        if (peek() == u'\'') {
            ++m_i;
            t.quoted = true;
            for (;;) {
                if (atEnd())
                    fail(QStringLiteral("нет закрывающего апострофа"));
                // Inside quotes a doubled apostrophe adds one and scanning goes on; a single one
                // ends the literal. Example: 'it''s' gives it's.
                const QChar c = m_s.at(m_i++);
                if (c != u'\'') {
                    t.literal.append(c);
                } else if (peek() == u'\'') {
                    t.literal.append(c);
                    ++m_i;
                } else {
                    return;
                }
            }
        }
        // An unquoted literal is an optional minus, digits, and optionally a dot with more digits.
        // The kept text includes the sign, e.g. -12.5.
        const int start = m_i;
        if (peek() == u'-')
            ++m_i;
        int digits = 0;
        // The unicode test keeps out digits of other scripts, which isDigit accepts.
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            ++m_i;
            ++digits;
        }
        if (digits > 0 && peek() == u'.') {
            ++m_i;
            int fraction = 0;
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
                ++m_i;
                ++fraction;
            }
            // A dot with no digits after it, as in 12., makes the number invalid.
            if (fraction == 0)
                digits = 0;
        }
        if (digits == 0) {
            // Moving back to the literal's start makes the error point where the number began.
            m_i = start;
            fail(QStringLiteral("ожидается текст в апострофах или число"));
        }
        t.literal = m_s.mid(start, m_i - start);
    }

    // A reference: the text must outlive the Parser, which parse ensures by running it at once.
    const QString& m_s;
    int m_i = 0;
};

[[noreturn]] void badValue(const FilterExpression& e, const FilterTerm& t, const QString& expected) {
    throw StoreError(
        QStringLiteral("Ошибка в выражении фильтра %1: значение %2 не подходит к полю %3, ожидается %4")
            .arg(quoted(e.text), quoted(t.literal), quoted(t.field), expected));
}

QVariant convert(const FilterExpression& e, const FilterTerm& t, const FieldDef& field) {
    const QString text = t.literal.trimmed();
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Duration: {
        if (t.quoted && text.isEmpty())
            return QVariant(); // compares with a field never written
        bool ok = false;
        // Quoted digits such as '42' read the same as bare 42; a fraction makes toLongLong fail.
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            badValue(e, t, QStringLiteral("целое число"));
        return v;
    }
    case FieldType::Float: {
        if (t.quoted && text.isEmpty())
            return QVariant();
        bool ok = false;
        // The C locale comes first, so 1.5 always works; the user's locale then admits forms like
        // 1,5.
        double v = QLocale::c().toDouble(text, &ok);
        if (!ok)
            v = QLocale().toDouble(text, &ok);
        if (!ok)
            badValue(e, t, QStringLiteral("число"));
        return v;
    }
    case FieldType::Date: {
        if (t.quoted && text.isEmpty())
            return QVariant();
        // A date must be quoted; a bare number always falls into the error.
        const QDate date = t.quoted ? Format::parseShortDate(text) : QDate();
        if (!date.isValid())
            badValue(e, t, QStringLiteral("дата в формате %1").arg(Format::shortDateFormat()));
        return date.toString(Qt::ISODate);
    }
    case FieldType::Text:
        return t.literal;
    }
    return QVariant();
}

} // namespace

FilterExpression parse(const QString& text) {
    return Parser(text).run();
}

BoundFilter bind(const FilterExpression& expression, const TableSchema& schema) {
    BoundFilter result;
    QStringList parts;
    for (const FilterTerm& t : expression.terms) {
        const int pos = schema.fieldIndex(t.field);
        if (pos < 0) {
            throw StoreError(QStringLiteral("Ошибка в выражении фильтра %1: в таблице %2 нет поля %3")
                                 .arg(quoted(expression.text), schema.fileName, quoted(t.field)));
        }
        const FieldDef& field = schema.fields[pos];
        result.values.append(convert(expression, t, field));
        // IS / IS NOT compare nulls as values: a field never written is not equal to 0.
        parts.append(QStringLiteral("\"%1\" %2 ?")
                         .arg(field.name, t.equal ? QStringLiteral("IS") : QStringLiteral("IS NOT")));
    }
    // With no terms the fragment is empty; values follow the placeholders in term order.
    result.whereSql = parts.join(QStringLiteral(" AND "));
    return result;
}

// The inverse of literal: it's becomes 'it''s'.
QString quote(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace Filter
