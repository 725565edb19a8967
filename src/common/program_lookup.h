#pragma once

#include <QString>

// Whether `program` names a program that QProcess can start: a path is checked as it is, a bare
// name is looked up on the PATH as QProcess does.
bool programExists(const QString& program);
