#include "audio_tags.h"

#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace {

QString text(const TagLib::String& value) {
    return QString::fromStdString(value.to8Bit(true)).trimmed();
}

QString property(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    return found == properties.end() || found->second.isEmpty() ? QString()
                                                                : text(found->second.front());
}

// "3" and "3/12" both give 3.
int leadingNumber(const QString& value) {
    return value.section(u'/', 0, 0).trimmed().toInt();
}

std::optional<QByteArray> bytesOf(const TagLib::ByteVector& data) {
    if (data.isEmpty())
        return std::nullopt;
    return QByteArray(data.data(), qsizetype(data.size()));
}

std::optional<QByteArray> id3v2Cover(TagLib::ID3v2::Tag* tag) {
    if (!tag)
        return std::nullopt;
    const TagLib::ID3v2::FrameList frames = tag->frameListMap()["APIC"];
    const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (TagLib::ID3v2::Frame* frame : frames) {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture)
            continue;
        if (!chosen || picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            chosen = picture;
    }
    return chosen ? bytesOf(chosen->picture()) : std::nullopt;
}

std::optional<QByteArray> flacPictureCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const TagLib::FLAC::Picture* picture : pictures)
        if (!chosen || picture->type() == TagLib::FLAC::Picture::FrontCover)
            chosen = picture;
    return chosen ? bytesOf(chosen->data()) : std::nullopt;
}

std::optional<QByteArray> xiphCover(TagLib::Ogg::XiphComment* comment) {
    return comment ? flacPictureCover(comment->pictureList()) : std::nullopt;
}

std::optional<QByteArray> mp4Cover(TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    return covers.isEmpty() ? std::nullopt : bytesOf(covers.front().data());
}

std::optional<QByteArray> coverOf(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return id3v2Cover(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (auto cover = flacPictureCover(flac->pictureList()))
            return cover;
        return xiphCover(flac->xiphComment());
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return xiphCover(vorbis->tag());
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return xiphCover(opus->tag());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return mp4Cover(mp4->tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return id3v2Cover(wav->ID3v2Tag());
    return std::nullopt;
}

// TagLib takes the file name in the system's 8-bit encoding.
TagLib::FileRef open(const QString& path, bool withAudioProperties) {
    const QByteArray name = QFile::encodeName(path);
    return TagLib::FileRef(name.constData(), withAudioProperties, TagLib::AudioProperties::Average);
}

} // namespace

Outcome<AudioTags> readAudioTags(const QString& path) {
    const TagLib::FileRef file = open(path, true);
    if (file.isNull() || !file.file()->isValid())
        return platformError(QStringLiteral("%1 is not an audio file that can be read.").arg(path));
    AudioTags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = text(tag->title());
        tags.artist = text(tag->artist());
        tags.album = text(tag->album());
        tags.genre = text(tag->genre());
        tags.year = int(tag->year());
        tags.trackNumber = int(tag->track());
        const TagLib::PropertyMap properties = file.file()->properties();
        tags.albumArtist = property(properties, "ALBUMARTIST");
        tags.discNumber = leadingNumber(property(properties, "DISCNUMBER"));
        if (tags.trackNumber == 0)
            tags.trackNumber = leadingNumber(property(properties, "TRACKNUMBER"));
    }
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        tags.durationMs = audio->lengthInMilliseconds();
    tags.hasCover = coverOf(file.file()).has_value();
    return tags;
}

std::optional<QByteArray> readEmbeddedCover(const QString& path) {
    const TagLib::FileRef file = open(path, false);
    if (file.isNull() || !file.file()->isValid())
        return std::nullopt;
    return coverOf(file.file());
}
