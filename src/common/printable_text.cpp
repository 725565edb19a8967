#include "printable_text.h"

namespace {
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
    return line.simplified();
}
