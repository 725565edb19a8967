#include "mood_form.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace {

// The blocks of the Unicode emoji list that are pictures by default, plus the symbols that
// become one with the emoji presentation selector.
bool isPictograph(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 ||
           c == 0x303D || c == 0x3297 || c == 0x3299;
}

constexpr char32_t presentationSelector = 0xFE0F;
constexpr char32_t keycap = 0x20E3;

} // namespace

bool isOneEmoji(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    if (graphemes.toNextBoundary() != trimmed.size())
        return false;
    const QList<uint> codePoints = trimmed.toUcs4();
    const char32_t first = codePoints.first();
    if (isPictograph(first))
        return true;
    // "❤️", "©️" or a keycap "1️⃣": a text symbol asked to be drawn as an emoji.
    if (QChar::isLetter(first))
        return false;
    return codePoints.contains(presentationSelector) || codePoints.contains(keycap);
}

std::optional<QString> moodFormProblem(const QString& emoji, const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("please give the mood a name");
    if (!isOneEmoji(emoji))
        return QStringLiteral("the mood emoji must be one emoji, eg. 🔥");
    return std::nullopt;
}
