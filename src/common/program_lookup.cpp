/*
 * Tells whether a program can be started: a name with a slash is checked as a file, any other name
 * is searched on the PATH.
 */
#include "program_lookup.h"

#include <QFileInfo>
#include <QStandardPaths>

bool programExists(const QString& program) {
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isFile();
    return !QStandardPaths::findExecutable(program).isEmpty();
}
