/*
 * Maps one yt-dlp error line to a plain sentence for the user. It searches the line, ignoring
 * case, for phrases that mark a refusal by YouTube.
 */
#include "yt_dlp_refusal.h"

#include <QStringView>

namespace {
struct Refusal {
    // The fixed three slots let rows give different numbers of phrases; the unset slots are empty
    // views and are skipped.
    QStringView phrases[3]; // any of them, in any case; empty ones are unused
    QStringView sentence;
};
} // namespace

std::optional<QString> ytDlpRefusalSentence(const QString& errorLine) {
    // Phrases from yt-dlp's YouTube extractor and YouTube's own playability messages.
    static const Refusal refusals[] = {
        {{u"confirm you\u2019re not a bot", u"confirm you're not a bot"},
         u"YouTube asked to sign in to confirm this is not a bot. Try again later."},
        {{u"confirm your age", u"age-restricted", u"inappropriate for some users"},
         u"This video is age-restricted: YouTube plays it only to signed-in adults."},
        {{u"available in your country"}, u"This video is not available in this country."},
        {{u"Private video"}, u"This video is private."},
        {{u"Video unavailable", u"This video is unavailable", u"has been removed"},
         u"This video is no longer available on YouTube."},
    };
    // Rows are tried in table order and the first matching phrase wins. A line that names both a
    // bot check and an unavailable video gets the bot sentence.
    for (const Refusal& refusal : refusals)
        for (const QStringView phrase : refusal.phrases)
            if (!phrase.isEmpty() && errorLine.contains(phrase, Qt::CaseInsensitive))
                return refusal.sentence.toString();
    return std::nullopt;
}
