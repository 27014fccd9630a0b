#pragma once

#include "students/TeacherPassword.h"
#include "support/Passwords.h"

#include <QTemporaryDir>

// The administrator's file of the teacher's password in a folder of the test's own: the program
// reads /etc/vendrix/teacher.psw, which a test must neither need nor find.
struct TeacherFile {
    QTemporaryDir dir;

    // With a password, the file is written at once, as `sudo vendrix --set-teacher-password` does.
    explicit TeacherFile(const QString& password = QString()) {
        if (!password.isEmpty())
            set(password);
    }
    QString path() const { return dir.filePath(QStringLiteral("etc/vendrix/teacher.psw")); }
    void set(const QString& password) const {
        TeacherPassword::setSystem(path(), password, TestPasswords::fast());
    }
};
