#include "safe_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qsizetype maxNameBytes = 200;

// Control characters (a NUL would cut the name where a C string ends), line separators, the
// direction marks that can make "x\u202Eexe.mp3" read as "x3pm.exe", and what Windows refuses.
bool refused(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           QStringView(u"<>:\"/\\|?*").contains(QChar(c));
}

QString trimmedEnd(QString text) {
    while (!text.isEmpty() && (text.endsWith(u'.') || text.endsWith(u' ')))
        text.chop(1);
    return text;
}

// Whole code points only, so a character is never split.
QString cutToBytes(const QString& text, qsizetype bytes) {
    QString cut;
    qsizetype used = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        used += character.toUtf8().size();
        if (used > bytes)
            break;
        cut += character;
    }
    return cut;
}

bool isReservedDeviceName(const QString& base) {
    static const QRegularExpression reserved(
        QRegularExpression::anchoredPattern(QStringLiteral("CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]")),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(base.section(u'.', 0, 0).trimmed()).hasMatch();
}

} // namespace

QString safeFileName(const QString& baseName, const QString& extension) {
    QString base;
    for (const char32_t c : baseName.toUcs4())
        if (!refused(c))
            base += QString::fromUcs4(&c, 1);
    base = trimmedEnd(base);
    // Windows refuses "CON.txt" too: the mark goes right after the device name.
    if (isReservedDeviceName(base)) {
        const qsizetype dot = base.indexOf(u'.');
        base.insert(dot < 0 ? base.size() : dot, u'_');
    }
    base = trimmedEnd(cutToBytes(base, maxNameBytes - extension.toUtf8().size()));
    if (base.isEmpty())
        base = QStringLiteral("untitled");
    return base + extension;
}

QString freeFileName(const QString& folder, const QString& fileName) {
    const QDir directory(folder);
    if (!QFileInfo::exists(directory.filePath(fileName)))
        return fileName;
    const QFileInfo name(fileName);
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    const QString base = fileName.chopped(suffix.size());
    for (int number = 2;; ++number) {
        const QString candidate = safeFileName(base + QStringLiteral(" (%1)").arg(number), suffix);
        if (!QFileInfo::exists(directory.filePath(candidate)))
            return candidate;
    }
}
