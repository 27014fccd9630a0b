/*
 * Describes each table file as a TableSchema, built once on first call and kept as a
 * function-local static. Every caller therefore shares the same object, and pointers into it stay
 * valid. bukva.db and bukva2.db share one layout from keyTable. TableSchema's lookups find a
 * field, index or row key by scanning its vectors. Each field list is positional and must match
 * the field enums of the header, since call sites read values by those numbers.
 */
#include "Schema.h"

// Linear scan with case-insensitive comparison, so "iduser" finds IdUser; the first match wins and
// an unknown name gives -1.
int TableSchema::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Returns a pointer into indexes, valid as long as the schema lives, which for the schemas below
// is the whole run; nullptr when no name matches.
const IndexDef* TableSchema::index(const QString& name) const {
    for (const IndexDef& def : indexes) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

// The first field marked as row key; every schema here puts it at position 0, so this returns 0
// for each of them.
int TableSchema::keyField() const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].rowKey)
            return i;
    }
    return -1;
}

namespace Schemas {

namespace {

// Row keys are integers with no length limit.
FieldDef key(const char* name) {
    return {QString::fromLatin1(name), FieldType::Integer, true, 0};
}
FieldDef field(const char* name, FieldType type, int maxLength = 0) {
    return {QString::fromLatin1(name), type, false, maxLength};
}

// The per-key tables share their fields and their ten sorting indexes.
TableSchema keyTable(const char* file, const char* table) {
    TableSchema s;
    s.fileName = QString::fromLatin1(file);
    s.tableName = QString::fromLatin1(table);
    // The order must stay that of BukvaField; bukva holds one character, hence maxLength 1.
    s.fields = {key("id"),
                field("IdUser", FieldType::Integer),
                field("bukva", FieldType::Text, 1),
                field("summa", FieldType::Integer),
                field("error", FieldType::Integer),
                field("time", FieldType::Float),
                field("palez", FieldType::Integer),
                field("time2", FieldType::Float),
                field("error2", FieldType::Float)};
    // Six ascending indexes (id, summa, error, error2, time2, palez) and four descending ones for
    // summa, error, error2 and time2; id and palez sort one way only.
    s.indexes = {{QStringLiteral("id2ind"), QStringLiteral("id"), false},
                 {QStringLiteral("summa2ind"), QStringLiteral("summa"), false},
                 {QStringLiteral("error2ind"), QStringLiteral("error"), false},
                 {QStringLiteral("error22ind"), QStringLiteral("error2"), false},
                 {QStringLiteral("time22ind"), QStringLiteral("time2"), false},
                 {QStringLiteral("palez2ind"), QStringLiteral("palez"), false},
                 {QStringLiteral("summa2inddesc"), QStringLiteral("summa"), true},
                 {QStringLiteral("error2inddesc"), QStringLiteral("error"), true},
                 {QStringLiteral("error22inddesc"), QStringLiteral("error2"), true},
                 {QStringLiteral("time22inddesc"), QStringLiteral("time2"), true}};
    // One compound SQLite index on the student and the character.
    s.lookups = {{QStringLiteral("IdUser"), QStringLiteral("bukva")}};
    return s;
}

} // namespace

const TableSchema& user() {
    // The lambda runs once, on the first call; later calls return the same object.
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("user.db");
        t.tableName = QStringLiteral("user");
        // psw holds a password hash string, far longer than the typed password; it is read
        // when a password is checked, not kept in memory for every student of the list.
        FieldDef psw = field("psw", FieldType::Text, 128);
        // Marked on demand, so the hash is left out of the rows read with the view.
        psw.onDemand = true;
        // Positions 0 to 6 as in UserField, with psw last so that Psw = 6.
        t.fields = {key("IdUser"),
                    field("user", FieldType::Text, 20),
                    field("skorost", FieldType::Integer),
                    field("aritm", FieldType::Integer),
                    field("error", FieldType::Integer),
                    field("urokN", FieldType::Integer),
                    psw};
        return t;
    }();
    return s;
}

const TableSchema& urok() {
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("uprtekst.db");
        t.tableName = QStringLiteral("uprtekst");
        t.fields = {key("Id"), field("Nupr", FieldType::Integer), field("tekst", FieldType::Text)};
        t.indexes = {{QStringLiteral("nupr2ind"), QStringLiteral("Nupr"), false}};
        // A lookup on Nupr alone, the same field as the sorting index nupr2ind.
        t.lookups = {{QStringLiteral("Nupr")}};
        return t;
    }();
    return s;
}

const TableSchema& bukva() {
    // Same fields and indexes as bukva2; only the file and table name differ.
    static const TableSchema s = keyTable("bukva.db", "bukva");
    return s;
}

const TableSchema& bukva2() {
    static const TableSchema s = keyTable("bukva2.db", "bukva2");
    return s;
}

const TableSchema& statDate() {
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("StatDate.db");
        t.tableName = QStringLiteral("StatDate");
        // Order as in StatDateField, from Id at 0 to ErrorProc at 7.
        t.fields = {key("Id"),
                    field("IdUser", FieldType::Integer),
                    field("Date", FieldType::Date),
                    field("Time", FieldType::Duration),
                    field("CharSumma", FieldType::Integer),
                    field("Skorost", FieldType::Float),
                    field("Error", FieldType::Integer),
                    field("ErrorProc", FieldType::Float)};
        t.lookups = {{QStringLiteral("IdUser"), QStringLiteral("Date")}};
        return t;
    }();
    return s;
}

const TableSchema& confusion() {
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("confusion.db");
        t.tableName = QStringLiteral("confusion");
        // Order as in ConfusionField; expected and typed hold one character each.
        t.fields = {key("id"),
                    field("IdUser", FieldType::Integer),
                    field("scope", FieldType::Integer),
                    field("expected", FieldType::Text, 1),
                    field("typed", FieldType::Text, 1),
                    field("count", FieldType::Integer)};
        t.indexes = {{QStringLiteral("countdesc"), QStringLiteral("count"), true}};
        t.lookups = {{QStringLiteral("IdUser"), QStringLiteral("scope")}};
        return t;
    }();
    return s;
}

const TableSchema& pairs() {
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("pairs.db");
        t.tableName = QStringLiteral("pairs");
        t.fields = {key("id"),
                    field("IdUser", FieldType::Integer),
                    field("scope", FieldType::Integer),
                    field("pair", FieldType::Text, 2),
                    field("summa", FieldType::Integer),
                    field("time", FieldType::Float)};
        t.lookups = {{QStringLiteral("IdUser"), QStringLiteral("scope")}};
        return t;
    }();
    return s;
}

const TableSchema& lessons() {
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = QStringLiteral("lessons.db");
        t.tableName = QStringLiteral("lessons");
        // Order as in LessonField. LessonRows::append cuts File to this 255 and writes Ended as
        // "hh:mm:ss", which fills its 8 exactly.
        t.fields = {key("id"),
                    field("IdUser", FieldType::Integer),
                    field("Nupr", FieldType::Integer),
                    field("File", FieldType::Text, 255),
                    field("Date", FieldType::Date),
                    field("Ended", FieldType::Text, 8),
                    field("Time", FieldType::Duration),
                    field("CharSumma", FieldType::Integer),
                    field("Error", FieldType::Integer),
                    field("Skorost", FieldType::Float),
                    field("Aritm", FieldType::Float),
                    field("Verdict", FieldType::Integer)};
        t.lookups = {{QStringLiteral("IdUser"), QStringLiteral("Date")}};
        return t;
    }();
    return s;
}

// Eight schemas, from user.db to lessons.db; each pointer is to the static of its function, so the
// list never dangles.
const QVector<const TableSchema*>& all() {
    static const QVector<const TableSchema*> schemas{&user(),     &urok(),      &bukva(), &bukva2(),
                                                     &statDate(), &confusion(), &pairs(), &lessons()};
    return schemas;
}

} // namespace Schemas
