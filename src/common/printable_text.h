#pragma once

#include <QString>
#include <QStringList>

// Text from outside (a server's message, a title) made safe to log: every control character,
// a line break above all, becomes U+FFFD, so that it cannot forge a log line of its own.
QString printableText(QStringView text);

// Text shown or stored as one line: line breaks and other control characters (a NUL too)
// become single spaces, and runs of white space shrink to one.
QString singleLineText(QStringView text);

// Text shown over several lines (a caption): its line breaks stay, every other control
// character becomes a space, and nothing else changes.
QString multiLineText(QStringView text);

// A program's output (UTF-8) as its non-empty lines, trimmed and made printable, so that what a
// tool writes (escape sequences, carriage returns) stays within one log line.
QStringList printableLines(const QByteArray& output);
