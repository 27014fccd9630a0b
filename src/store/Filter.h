#pragma once

#include "Schema.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A filter expression, read by our own parser: one term, or several terms each in parentheses
// joined by "and". A term is a field name, "=" or "<>", and a literal: text in single quotes
// (a doubled apostrophe stands for one) or a bare decimal number.
struct FilterTerm {
    QString field;     // as written
    bool equal = true; // "=" or "<>"
    QString literal;   // the literal's text, quotes removed
    bool quoted = false;
};

struct FilterExpression {
    QString text;              // the expression as written, for error texts
    QVector<FilterTerm> terms; // joined by "and"; empty = no filter
};

// The filter checked against a table: field positions resolved, literals converted to the
// field's type, ready to be bound as SQL parameters.
struct BoundFilter {
    QString whereSql;         // e.g. "\"IdUser\" IS ? AND \"bukva\" IS ?", or empty
    QVector<QVariant> values; // one per placeholder
};

namespace Filter {
// Throws StoreError with a text that says what is wrong.
FilterExpression parse(const QString& text);
// Checks fields against the schema (without regard to case) and converts the literals:
// quoted literals on integer fields are read as decimal numbers, on the date field as a date
// in the user's short date format. Throws StoreError.
BoundFilter bind(const FilterExpression& expression, const TableSchema& schema);
// Writes a text literal for a filter, doubling apostrophes: 'it''s'.
QString quote(const QString& text);
} // namespace Filter
