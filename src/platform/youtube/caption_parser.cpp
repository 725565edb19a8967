#include "caption_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace {
using std::chrono::milliseconds;

void appendVisible(QList<YouTubeCaption>& captions, QString text, qint64 start, qint64 duration) {
    if (!text.trimmed().isEmpty())
        captions << YouTubeCaption{std::move(text), milliseconds(start), milliseconds(duration)};
}

Outcome<QList<YouTubeCaption>> parseJson3(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (!document.isObject())
        return platformError(QStringLiteral("The captions are not valid json3 text: ") +
                             error.errorString());
    QList<YouTubeCaption> captions;
    for (const QJsonValue& value : document.object().value(QLatin1String("events")).toArray()) {
        const QJsonObject event = value.toObject();
        QString text;
        for (const QJsonValue& segment : event.value(QLatin1String("segs")).toArray())
            text += segment.toObject().value(QLatin1String("utf8")).toString();
        appendVisible(captions, std::move(text), event.value(QLatin1String("tStartMs")).toInteger(),
                      event.value(QLatin1String("dDurationMs")).toInteger());
    }
    return captions;
}

Outcome<QList<YouTubeCaption>> parseSrv3(const QByteArray& data) {
    QList<YouTubeCaption> captions;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("p"))
            continue;
        const qint64 start = xml.attributes().value(QLatin1String("t")).toLongLong();
        const qint64 duration = xml.attributes().value(QLatin1String("d")).toLongLong();
        appendVisible(captions, xml.readElementText(QXmlStreamReader::IncludeChildElements), start,
                      duration);
    }
    if (xml.hasError())
        return platformError(QStringLiteral("The captions are not valid srv3 text: ") +
                             xml.errorString());
    return captions;
}
// "mm:ss.ttt" or "hh:mm:ss.ttt" in milliseconds.
std::optional<qint64> vttTime(QStringView text) {
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const QList<QStringView> secondParts = parts.last().split(u'.');
    bool ok = secondParts.size() == 2 && secondParts[1].size() == 3;
    qint64 total = 0;
    for (qsizetype i = 0; ok && i + 1 < parts.size(); ++i)
        total = total * 60 + parts[i].toLongLong(&ok);
    const qint64 seconds = ok ? secondParts[0].toLongLong(&ok) : 0;
    const qint64 millis = ok ? secondParts[1].toLongLong(&ok) : 0;
    if (!ok || seconds > 59)
        return std::nullopt;
    return (total * 60 + seconds) * 1000 + millis;
}

// A cue line without its tags (voice, class and in-line time tags) and with its character
// references decoded.
QString vttText(QStringView line) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = line.toString().remove(tags);
    static const std::pair<QLatin1StringView, QChar> references[] = {
        {QLatin1StringView("&lt;"), u'<'},           {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&nbsp;"), QChar(0xa0)},  {QLatin1StringView("&lrm;"), QChar(0x200e)},
        {QLatin1StringView("&rlm;"), QChar(0x200f)}, {QLatin1StringView("&amp;"), u'&'}};
    for (const auto& [reference, character] : references)
        text.replace(reference, QString(character));
    return text;
}

// WebVTT cues. YouTube's automatic tracks roll: each cue repeats the line before it (and a
// 10 ms cue holds the finished line), so in a file with in-line time tags a line that repeats
// the last one kept is dropped.
Outcome<QList<YouTubeCaption>> parseVtt(const QByteArray& data) {
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (!text.startsWith(QLatin1String("WEBVTT")))
        return platformError(QStringLiteral("The captions are not WebVTT text."));
    static const QRegularExpression inlineTime(QStringLiteral("<\\d+:\\d\\d[:.]"));
    const bool rolling = text.contains(inlineTime);
    QList<YouTubeCaption> captions;
    QString lastLine;
    const QStringList blocks = text.split(QLatin1String("\n\n"), Qt::SkipEmptyParts);
    for (const QString& block : blocks) {
        const QStringList lines = block.split(u'\n');
        const qsizetype timing = lines.indexOf(QRegularExpression(QStringLiteral(".*-->.*")));
        if (timing < 0)
            continue; // the header, a NOTE, STYLE or REGION block
        const QStringList times = lines[timing].split(QLatin1String("-->"));
        const std::optional<qint64> start = vttTime(times[0].trimmed());
        const std::optional<qint64> end =
            vttTime(QStringView(times.value(1)).trimmed().split(u' ').value(0));
        if (!start || !end)
            continue;
        QStringList kept;
        for (qsizetype i = timing + 1; i < lines.size(); ++i) {
            const QString line = vttText(lines[i]).trimmed();
            if (line.isEmpty() || (rolling && line == lastLine))
                continue;
            kept << line;
            lastLine = line;
        }
        appendVisible(captions, kept.join(u'\n'), *start, std::max<qint64>(*end - *start, 0));
    }
    return captions;
}
} // namespace

Outcome<QList<YouTubeCaption>> CaptionParser::parse(const QByteArray& data, const QString& format) {
    if (format == QLatin1String("json3"))
        return parseJson3(data);
    if (format == QLatin1String("srv3"))
        return parseSrv3(data);
    if (format == QLatin1String("vtt"))
        return parseVtt(data);
    return platformError(QStringLiteral("Captions in the format \"") + format +
                         QStringLiteral("\" cannot be read."));
}
