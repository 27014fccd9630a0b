#include "TeacherRoom.h"

#include "platform/Error.h"
#include "store/TableStore.h"
#include "students/TeacherPassword.h"

TeacherRoom::TeacherRoom(TableStore& store) : m_store(store) {}

bool TeacherRoom::passwordSet() const {
    return TeacherPassword(m_store.folder()).isSet();
}

void TeacherRoom::setFirstPassword(const QString& password) {
    TeacherPassword(m_store.folder()).setFirst(password);
    m_open = true;
}

bool TeacherRoom::open(const QString& password) {
    m_open = TeacherPassword(m_store.folder()).verify(password);
    return m_open;
}

bool TeacherRoom::changePassword(const QString& current, const QString& next) {
    requireOpen();
    return TeacherPassword(m_store.folder()).change(current, next);
}

QVector<ClassTable::Row> TeacherRoom::classTable(const ClassTable::Range& range) const {
    requireOpen();
    return ClassTable::read(m_store, range);
}

void TeacherRoom::requireOpen() const {
    if (!m_open)
        throw VendrixError(QStringLiteral("Кабинет учителя открывается только паролем учителя"));
}
