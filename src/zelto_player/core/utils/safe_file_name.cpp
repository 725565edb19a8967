#include "safe_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qsizetype maxNameBytes = 200;

bool refused(char32_t c) {
    return c < 0x20 || c == 0x7F || QStringView(u"<>:\"/\\|?*").contains(QChar(c));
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
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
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
