#include "outdated_extractor_signs.h"

#include <QStringList>

bool OutdatedExtractorSigns::matches(const QString& errorText) {
    // Phrases of yt-dlp's own messages. An unexpected extractor error ends with
    // bug_reports_message() ("... Confirm you are on the latest version using  yt-dlp -U",
    // two spaces in the original), while expected ones (private, removed, sign-in) do not.
    // The rest come from extraction that broke: a page that changed its layout, and YouTube's
    // signature and "n" challenges in their old (extraction) and new (solving) wording.
    static const QStringList phrases = {
        QStringLiteral("Confirm you are on the latest version"),
        QStringLiteral("Unable to extract"),
        QStringLiteral("Failed to extract any player response"),
        QStringLiteral("nsig extraction failed"),
        QStringLiteral("Signature extraction failed"),
        QStringLiteral("n challenge solving failed"),
        QStringLiteral("Signature solving failed"),
        QStringLiteral("No video formats found"),
    };
    const QString text = errorText.simplified();
    for (const QString& phrase : phrases)
        if (text.contains(phrase, Qt::CaseInsensitive))
            return true;
    return false;
}
