/*
 * Converts the settings record to and from JSON. Writing adds each part's keys in a fixed order
 * through OrderedJsonObject, and an absent value becomes JSON null. Parsing first requires the
 * three part objects, then reads every field through one FieldReader per object. Each reader keeps
 * only its first type mismatch and goes on reading. The readers are checked in the order top,
 * cloud, library, youtube, and the first one holding an error decides the failure message.
 */
#include "zelto_music_settings_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// An absent value is written as an explicit null, so its key still appears in the output.
QJsonValue optionalJson(const std::optional<bool>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalJson(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A field reader that stops at the first value of the wrong JSON type.
class FieldReader {
public:
    FieldReader(const QJsonObject& object, QString where)
        : m_object(object)
        , m_where(std::move(where)) {}

    // Null and missing both read as nothing. A wrong type records an error and still returns
    // toBool()'s fallback, but that value is thrown away, since fromJson fails once any reader
    // holds an error.
    std::optional<bool> boolean(QLatin1String key) {
        const QJsonValue value = m_object.value(key);
        if (value.isNull() || value.isUndefined())
            return std::nullopt;
        if (!value.isBool())
            fail(key, QStringLiteral("true or false"));
        return value.toBool();
    }

    std::optional<QString> text(QLatin1String key) {
        const QJsonValue value = m_object.value(key);
        if (value.isNull() || value.isUndefined())
            return std::nullopt;
        if (!value.isString())
            fail(key, QStringLiteral("a text"));
        return value.toString();
    }

    // A null entry stays in place as an empty optional, so ["/a", null] reads as two entries. A
    // non-string, non-null entry is dropped and flags the error, and the entries after it are
    // still read.
    QList<std::optional<QString>> texts(QLatin1String key) {
        const QJsonValue value = m_object.value(key);
        QList<std::optional<QString>> list;
        if (value.isNull() || value.isUndefined())
            return list;
        if (!value.isArray()) {
            fail(key, QStringLiteral("a list of texts"));
            return list;
        }
        for (const QJsonValue& item : value.toArray()) {
            if (item.isNull())
                list << std::nullopt;
            else if (item.isString())
                list << item.toString();
            else
                fail(key, QStringLiteral("a list of texts"));
        }
        return list;
    }

    const std::optional<QString>& error() const { return m_error; }

private:
    // Only the first mismatch is kept. Example: key "device", where "the settings", expected "a
    // text" gives: "device" in the settings is not a text.
    void fail(QLatin1String key, const QString& expected) {
        if (!m_error)
            m_error = QStringLiteral("\"%1\" in %2 is not %3.").arg(key, m_where, expected);
    }

    // This is a reference, so the reader must not outlive the object it reads. In fromJson both
    // live in the same scope.
    const QJsonObject& m_object;
    QString m_where;
    std::optional<QString> m_error;
};

// A missing key and a value that is present but not an object (null included) get different
// messages. Either one fails the whole parse.
Outcome<QJsonObject> part(const QJsonObject& record, QLatin1String key) {
    const QJsonValue value = record.value(key);
    if (!value.isObject())
        return platformError(value.isUndefined()
                                 ? QStringLiteral("The part \"%1\" is missing.").arg(key)
                                 : QStringLiteral("The part \"%1\" is not an object.").arg(key));
    return value.toObject();
}
} // namespace

OrderedJsonObject CloudSettings::toJson() const {
    OrderedJsonObject json;
    json.add(QLatin1String("is_authenticated"), optionalJson(isAuthenticated))
        .add(QLatin1String("downloads_folder"), optionalJson(downloadsFolder))
        .add(QLatin1String("auto_cloud_sync"), optionalJson(autoCloudSync));
    return json;
}

// Every folder entry, an empty one included, becomes one array element, so list positions survive
// a round trip.
OrderedJsonObject LibrarySettings::toJson() const {
    QJsonArray folders;
    for (const auto& folder : musicFolders)
        folders.append(optionalJson(folder));
    OrderedJsonObject json;
    json.add(QLatin1String("always-scan-music-folder"), optionalJson(alwaysScanMusicFolder))
        .add(QLatin1String("music_folders"), folders);
    return json;
}

OrderedJsonObject YoutubeSettings::toJson() const {
    OrderedJsonObject json;
    json.add(QLatin1String("allow_longer_duration_music"), optionalJson(allowLongerDurationMusic))
        .add(QLatin1String("keep_original_audio"), optionalJson(keepOriginalAudio));
    return json;
}

OrderedJsonObject ZeltoMusicSettingsModel::toJson() const {
    OrderedJsonObject json;
    json.add(QLatin1String("device"), optionalJson(device))
        .add(QLatin1String("cloud_settings"), cloudSettings.toJson())
        .add(QLatin1String("library_settings"), librarySettings.toJson())
        .add(QLatin1String("youtube_settings"), youtubeSettings.toJson());
    return json;
}

Outcome<ZeltoMusicSettingsModel> ZeltoMusicSettingsModel::fromJson(const QByteArray& text) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Syntax errors are reported before the shape check. Valid JSON whose top level is an array
    // fails with the not-an-object message.
    if (parseError.error != QJsonParseError::NoError)
        return platformError(
            QStringLiteral("The settings are not valid JSON: %1.").arg(parseError.errorString()));
    if (!document.isObject())
        return platformError(QStringLiteral("The settings are not a JSON object."));
    const QJsonObject record = document.object();

    // All three parts are looked up first, and the first failure in the order cloud, library,
    // youtube is reported.
    const auto cloud = part(record, QLatin1String("cloud_settings"));
    const auto library = part(record, QLatin1String("library_settings"));
    const auto youtube = part(record, QLatin1String("youtube_settings"));
    for (const auto* found : {&cloud, &library, &youtube}) {
        if (!found->has_value())
            return std::unexpected(found->error());
    }

    ZeltoMusicSettingsModel model;
    FieldReader top(record, QStringLiteral("the settings"));
    // Top-level keys other than the three parts and "device" are ignored.
    model.device = top.text(QLatin1String("device"));

    FieldReader cloudReader(*cloud, QStringLiteral("\"cloud_settings\""));
    model.cloudSettings.isAuthenticated = cloudReader.boolean(QLatin1String("is_authenticated"));
    model.cloudSettings.downloadsFolder = cloudReader.text(QLatin1String("downloads_folder"));
    model.cloudSettings.autoCloudSync = cloudReader.boolean(QLatin1String("auto_cloud_sync"));

    FieldReader libraryReader(*library, QStringLiteral("\"library_settings\""));
    model.librarySettings.alwaysScanMusicFolder =
        libraryReader.boolean(QLatin1String("always-scan-music-folder"));
    model.librarySettings.musicFolders = libraryReader.texts(QLatin1String("music_folders"));

    FieldReader youtubeReader(*youtube, QStringLiteral("\"youtube_settings\""));
    model.youtubeSettings.allowLongerDurationMusic =
        youtubeReader.boolean(QLatin1String("allow_longer_duration_music"));
    model.youtubeSettings.keepOriginalAudio =
        youtubeReader.boolean(QLatin1String("keep_original_audio"));

    // Readers are checked only after every field is read, so a wrong type at the top level is
    // reported ahead of one inside a part.
    for (const FieldReader* reader : {&top, &cloudReader, &libraryReader, &youtubeReader}) {
        if (reader->error())
            return platformError(*reader->error());
    }
    // Absent or null fields stay empty in the model; no defaults are filled in here.
    return model;
}
