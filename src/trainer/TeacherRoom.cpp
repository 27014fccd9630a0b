#include "TeacherRoom.h"

#include "platform/Error.h"
#include "store/TableStore.h"
#include "students/TeacherPassword.h"

TeacherRoom::TeacherRoom(TableStore& store, PasswordHash passwords)
    : m_store(store), m_passwords(passwords) {}

bool TeacherRoom::passwordSet() const {
    return TeacherPassword(m_store.folder(), m_passwords).isSet();
}

void TeacherRoom::setFirstPassword(const QString& password) {
    TeacherPassword(m_store.folder(), m_passwords).setFirst(password);
    m_open = true;
}

bool TeacherRoom::open(const QString& password) {
    m_open = TeacherPassword(m_store.folder(), m_passwords).verify(password);
    return m_open;
}

bool TeacherRoom::changePassword(const QString& current, const QString& next) {
    requireOpen();
    return TeacherPassword(m_store.folder(), m_passwords).change(current, next);
}

QVector<ClassTable::Row> TeacherRoom::classTable(const ClassTable::Range& range) const {
    requireOpen();
    return ClassTable::read(m_store, range);
}

void TeacherRoom::requireOpen() const {
    if (!m_open)
        throw VendrixError(QStringLiteral("Кабинет учителя открывается только паролем учителя"));
}
