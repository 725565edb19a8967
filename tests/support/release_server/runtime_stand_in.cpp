/*
 * Builds small shell scripts that print fixed version text and exit with a chosen code, writes
 * them out as executables, and packs one into a zip archive. Each runtime function hands its text
 * and exit code to shellProgram. install puts any such program on disk. denoReleaseArchive runs
 * python3 to zip a program under the name "deno" and returns the archive's bytes, or an empty
 * array when anything fails.
 */
#include "runtime_stand_in.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// The quoted here-document delimiter makes the shell print the output verbatim, with no expansion
// of $ or backquotes. For version "2.5.0" and code 0, the script prints the text and ends with
// "exit 0".
QByteArray shellProgram(const QByteArray& output, int exitCode) {
    return "#!/bin/sh\ncat <<'END_OF_OUTPUT'\n" + output + "\nEND_OF_OUTPUT\nexit " +
           QByteArray::number(exitCode) + '\n';
}
} // namespace

namespace RuntimeStandIn {
QByteArray denoProgram(const QString& version) {
    return shellProgram("deno " + version.toLatin1() +
                            " (stable, release, x86_64-unknown-linux-gnu)\nv8 14.0.365.4-rusty\n"
                            "typescript 5.9.2",
                        0);
}

QByteArray nodeProgram(const QString& version) {
    return shellProgram('v' + version.toLatin1(), 0);
}

QByteArray quickJsProgram(const QString& version) {
    return shellProgram("QuickJS version " + version.toLatin1() +
                            "\nusage: qjs [options] [file [args]]\n-h  --help         list options",
                        1);
}

// Truncates any existing file. Each step runs only if the previous one succeeded. The result is
// false if opening, a short write, flushing or adding owner-execute fails.
bool install(const QString& path, const QByteArray& program) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(program) == program.size() && file.flush() &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray denoReleaseArchive(const QByteArray& program) {
    // Python's zipfile writes what Deno's release zip is: one deflated member, mode 0755.
    const QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("deno.zip"));
    QProcess python;
    // The script reads the program from stdin and writes the archive to the path given as argv[1].
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "member = zipfile.ZipInfo('deno', (2025, 9, 1, 0, 0, 0))\n"
                                 "member.external_attr = 0o100755 << 16\n"
                                 "member.compress_type = zipfile.ZIP_DEFLATED\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as archive:\n"
                                 "    archive.writestr(member, sys.stdin.buffer.read())\n"),
                  archive});
    python.write(program);
    python.closeWriteChannel();
    QFile file(archive);
    // A run past 30 seconds, a nonzero exit or an unreadable archive all give an empty array.
    if (!python.waitForFinished(30000) || python.exitCode() != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace RuntimeStandIn
