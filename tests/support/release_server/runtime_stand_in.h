#pragma once

#include <QByteArray>
#include <QString>

// Stand-ins for JavaScript runtimes: programs that answer a version query with the text that the
// real one prints ("deno 2.5.0 (stable, release, x86_64-unknown-linux-gnu)" and its v8 and
// typescript lines, Node's "v22.12.0", QuickJS's "--help" banner with exit code 1).
namespace RuntimeStandIn {
QByteArray denoProgram(const QString& version);
QByteArray nodeProgram(const QString& version);
QByteArray quickJsProgram(const QString& version);
// Writes the program as an executable file; false when it cannot.
bool install(const QString& path, const QByteArray& program);
// A zip archive holding the program under the name "deno", as Deno's release archive does.
QByteArray denoReleaseArchive(const QByteArray& program);
} // namespace RuntimeStandIn
