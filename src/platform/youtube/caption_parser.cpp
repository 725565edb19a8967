#include "caption_parser.h"

#include "common/printable_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace {
using std::chrono::milliseconds;

// A caption with no start of its own (a negative or unreadable one, given as -1) is dropped; a
// negative length counts as none.
// Its lines are kept; any other control character in them (a tab, a NUL) becomes a space.
void appendVisible(QList<YouTubeCaption>& captions, const QString& text, qint64 start,
                   qint64 duration) {
    QString shown = multiLineText(text);
    if (start >= 0 && !shown.trimmed().isEmpty())
        captions << YouTubeCaption{std::move(shown), milliseconds(start),
                                   milliseconds(std::max<qint64>(duration, 0))};
}

// A whole number of milliseconds from an srv3 attribute; -1 when it is none.
qint64 attributeMs(const QXmlStreamAttributes& attributes, QLatin1String name) {
    bool ok = false;
    const qint64 value = attributes.value(name).toLongLong(&ok);
    return ok ? value : -1;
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
        appendVisible(captions, std::move(text),
                      event.value(QLatin1String("tStartMs")).toInteger(-1),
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
        const qint64 start = attributeMs(xml.attributes(), QLatin1String("t"));
        const qint64 duration = attributeMs(xml.attributes(), QLatin1String("d"));
        appendVisible(captions, xml.readElementText(QXmlStreamReader::IncludeChildElements), start,
                      duration);
    }
    if (xml.hasError())
        return platformError(QStringLiteral("The captions are not valid srv3 text: ") +
                             xml.errorString());
    return captions;
}

// Plain digits only (no sign, no spaces), few enough that the sum below cannot overflow.
bool isVttNumber(QStringView text) {
    return !text.isEmpty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "mm:ss.ttt" or "hh:mm:ss.ttt" in milliseconds.
std::optional<qint64> vttTime(QStringView text) {
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const QList<QStringView> secondParts = parts.last().split(u'.');
    bool ok = secondParts.size() == 2 && secondParts[1].size() == 3 &&
              std::all_of(parts.begin(), parts.end() - 1, isVttNumber) &&
              std::all_of(secondParts.begin(), secondParts.end(), isVttNumber);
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
