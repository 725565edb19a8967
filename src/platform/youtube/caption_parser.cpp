#include "caption_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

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
} // namespace

Outcome<QList<YouTubeCaption>> CaptionParser::parse(const QByteArray& data, const QString& format) {
    if (format == QLatin1String("json3"))
        return parseJson3(data);
    if (format == QLatin1String("srv3"))
        return parseSrv3(data);
    return platformError(QStringLiteral("Captions in the format \"") + format +
                         QStringLiteral("\" cannot be read."));
}
