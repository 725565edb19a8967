#include "printable_text.h"

namespace {
// U+2028 and U+2029 are not in the Other_Control category, so they are named here.
bool isControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}
} // namespace

QString printableText(QStringView text) {
    QString printable = text.toString();
    for (QChar& c : printable)
        if (isControl(c))
            c = QChar::ReplacementCharacter;
    return printable;
}

QString singleLineText(QStringView text) {
    QString line = text.toString();
    for (QChar& c : line)
        if (isControl(c))
            c = u' ';
    // simplified() trims both ends and collapses white space, so "a\n\nb" becomes "a  b" and then
    // "a b".
    return line.simplified();
}

QString multiLineText(QStringView text) {
    QString lines = text.toString();
    for (QChar& c : lines)
        if (c != u'\n' && isControl(c))
            c = u' ';
    return lines;
}

QStringList printableLines(const QByteArray& output) {
    QStringList lines;
    const QString text = QString::fromUtf8(output);
    // Splitting only on '\n' leaves the '\r' of a CRLF in place; trimmed() then removes it, and
    // lines that end up empty are dropped.
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        const QString shown = printableText(line.trimmed());
        if (!shown.isEmpty())
            lines << shown;
    }
    return lines;
}
