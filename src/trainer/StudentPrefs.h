#pragma once

#include <QString>

// What a student chose that is not part of the five tables: kept in a small INI file in the
// tables' folder, in a group per IdUser (ids are never reused, so a new student never takes
// over an old one's choices). The table files keep their fixed format.
class StudentPrefs {
public:
    // No folder (the tables are not open): every student has the defaults and nothing is kept.
    void setFolder(const QString& folder);
    QString fileName() const;

    // "Показывать клавиатуру": on unless the student turned it off.
    bool keyboardShown(qint64 idUser) const;
    void setKeyboardShown(qint64 idUser, bool shown);
    // A deleted student's choices go with him.
    void remove(qint64 idUser);

    static const QString FileName;

private:
    QString m_folder;
};
