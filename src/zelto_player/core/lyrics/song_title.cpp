#include "song_title.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Brackets that describe the upload rather than the song: "(Official Music Video)", "[HD]",
// "(Lyrics)", "(feat. Someone)".
QString withoutNoiseBrackets(QString text) {
    static const QRegularExpression noise(QStringLiteral("\\s*[(\\[【]([^()\\[\\]【】]*)[)\\]】]"));
    static const QRegularExpression noiseWords(
        QStringLiteral("\\b(official|video|audio|lyrics?|visuali[sz]er|hd|hq|4k|mv|m/v|explicit|"
                       "feat\\.?|ft\\.?|featuring)(\\b|$)|^\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString kept;
    qsizetype from = 0;
    QRegularExpressionMatchIterator brackets = noise.globalMatch(text);
    while (brackets.hasNext()) {
        const QRegularExpressionMatch bracket = brackets.next();
        kept += text.mid(from, bracket.capturedStart() - from);
        if (!noiseWords.match(bracket.captured(1)).hasMatch())
            kept += bracket.captured(0);
        from = bracket.capturedEnd();
    }
    return kept + text.mid(from);
}

// "Title ft. Someone" and "Title feat. Someone" without brackets.
QString withoutFeaturing(QString text) {
    static const QRegularExpression featuring(
        QStringLiteral("\\s+(feat\\.?|ft\\.|featuring)\\s.*$"),
        QRegularExpression::CaseInsensitiveOption);
    return text.remove(featuring);
}

QString withoutQuotes(QString text) {
    static const QRegularExpression quoted(QStringLiteral("^[\"'“‘](.+)[\"'”’]\\z"));
    const QRegularExpressionMatch match = quoted.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : text;
}

QString cleaned(const QString& text) {
    return withoutQuotes(withoutFeaturing(withoutNoiseBrackets(text)).simplified());
}

// "Artist - Topic" (YouTube's channels of a label's releases) and "ArtistVEVO".
QString artistOfChannel(const QString& channel, bool* topic) {
    static const QRegularExpression topicSuffix(QStringLiteral("\\s+-\\s+Topic\\z"));
    static const QRegularExpression vevoSuffix(QStringLiteral("\\s*VEVO\\z"),
                                               QRegularExpression::CaseInsensitiveOption);
    // VEVO channel names run the words together: "TaylorSwift" is "Taylor Swift".
    static const QRegularExpression wordJoint(QStringLiteral("(\\p{Ll})(\\p{Lu})"));
    QString artist = channel.simplified();
    *topic = artist.contains(topicSuffix);
    if (*topic)
        return artist.remove(topicSuffix);
    if (artist.contains(vevoSuffix))
        artist = artist.remove(vevoSuffix).replace(wordJoint, QStringLiteral("\\1 \\2"));
    return artist;
}

} // namespace

SongTitle SongTitle::fromVideo(const QString& title, const QString& channel) {
    bool topic = false;
    const QString channelArtist = artistOfChannel(channel, &topic);
    // A label's release keeps its whole title: "Song - Remastered 2011" is the song's name.
    if (topic)
        return {channelArtist, cleaned(title)};
    // "Artist - Title | Album" or "Title | Channel": the part before the bar.
    QString text = title.section(QLatin1Char('|'), 0, 0);
    static const QRegularExpression dash(QStringLiteral("\\s+[-–—]\\s*|\\s*[-–—]\\s+"));
    const QRegularExpressionMatch split = dash.match(text);
    if (split.hasMatch()) {
        const QString artist = cleaned(text.left(split.capturedStart()));
        const QString rest = cleaned(text.mid(split.capturedEnd()));
        if (!artist.isEmpty() && !rest.isEmpty())
            return {artist, rest};
    }
    return {cleaned(channelArtist), cleaned(text)};
}

SongTitle SongTitle::fromFileName(const QString& fileName) {
    QString name = QFileInfo(fileName).completeBaseName();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    // A leading track number ("01 - Title", "1. Title", "01 Title"), but not a title's own
    // number ("7 Rings", "1-800-273-8255").
    static const QRegularExpression trackNumber(
        QStringLiteral("^(\\d{1,3}\\s*[-.]\\s+|\\d{1,3}\\.|0\\d\\s+)(?=\\S)"));
    name.remove(trackNumber);
    return fromVideo(name, QString());
}
