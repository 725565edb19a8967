/*
 * Reads metadata, length and embedded cover art from music files through TagLib. readAudioTags
 * opens the file with audio properties and rejects files without a usable stream. It then takes
 * the common fields from TagLib's generic tag and reaches into the format's own tag for album
 * artist, disc and cover. readEmbeddedCover opens the file without audio properties and only
 * extracts the picture bytes. Both dispatch by dynamic_cast on the concrete TagLib file class, so
 * a format not listed gives no album artist, disc or cover.
 */
#include "audio_tags.h"

#include "common/printable_text.h"

#include <QFile>

#include <algorithm>
#include <climits>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace {

// Shown and sorted by as one line: a tag's line breaks and other control characters are spaces.
QString text(const TagLib::String& value) {
    // to8Bit(true) yields UTF-8, which fromStdString expects; trimming after the control
    // characters are replaced drops spaces left at either end.
    return singleLineText(QString::fromStdString(value.to8Bit(true))).trimmed();
}

// The first value of a Vorbis comment field.
QString field(const TagLib::Ogg::XiphComment* comment, const char* key) {
    if (!comment)
        return {};
    const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
    // A key that is present but has an empty value list counts as absent.
    const auto found = fields.find(key);
    return found == fields.end() || found->second.isEmpty() ? QString()
                                                            : text(found->second.front());
}

// The text of an ID3v2 frame.
QString frame(const TagLib::ID3v2::Tag* tag, const char* id) {
    if (!tag)
        return {};
    // Only the first frame with the id is read; a tag with several such frames gives the earliest
    // one.
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[id];
    return frames.isEmpty() ? QString() : text(frames.front()->toString());
}

struct AlbumArtistAndDisc {
    QString albumArtist;
    QString disc;
};

// Read from the format's own tag: asking TagLib for every property of the file instead would
// convert all of its frames, a quarter of the time of reading a file.
AlbumArtistAndDisc albumArtistAndDisc(TagLib::File* file) {
    // MPEG and WAV keep the album artist in TPE2 and the disc in TPOS; ID3v2Tag() is null when the
    // file has no ID3v2 tag, and frame() turns that into empty text.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return {frame(mpeg->ID3v2Tag(), "TPE2"), frame(mpeg->ID3v2Tag(), "TPOS")};
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return {frame(wav->ID3v2Tag(), "TPE2"), frame(wav->ID3v2Tag(), "TPOS")};
    TagLib::Ogg::XiphComment* comment = nullptr;
    // FLAC, Vorbis and Opus share the Xiph comment, so one lookup serves all three; a FLAC without
    // a comment block falls through with comment still null.
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        comment = flac->xiphComment();
    else if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        comment = vorbis->tag();
    else if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        comment = opus->tag();
    if (comment)
        return {field(comment, "ALBUMARTIST"), field(comment, "DISCNUMBER")};
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file); mp4 && mp4->tag()) {
        const TagLib::MP4::Tag* tag = mp4->tag();
        const TagLib::StringList artists =
            tag->contains("aART") ? tag->item("aART").toStringList() : TagLib::StringList();
        // MP4 stores the disc as a number pair (disc, total); only the first is kept, and 0 or
        // less becomes empty text, which leadingNumber later reads as 0.
        const int disc = tag->contains("disk") ? tag->item("disk").toIntPair().first : 0;
        return {artists.isEmpty() ? QString() : text(artists.front()),
                disc > 0 ? QString::number(disc) : QString()};
    }
    return {};
}

// "3" and "3/12" both give 3.
int leadingNumber(const QString& value) {
    // toInt gives 0 for text that is not a number, and max turns a negative value such as "-2"
    // into 0, the value that means no tag.
    return std::max(0, value.section(u'/', 0, 0).trimmed().toInt());
}

// TagLib's byte vectors share their data: handing one on copies no picture.
std::optional<TagLib::ByteVector> bytesOf(const TagLib::ByteVector& data) {
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

// The first picture is kept unless a later one is marked front cover; each front cover replaces
// the choice, so the last front cover found wins.
std::optional<TagLib::ByteVector> id3v2Cover(TagLib::ID3v2::Tag* tag) {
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

std::optional<TagLib::ByteVector>
flacPictureCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    // Same choice as for ID3v2: the first picture, or the last one typed front cover.
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const TagLib::FLAC::Picture* picture : pictures)
        if (!chosen || picture->type() == TagLib::FLAC::Picture::FrontCover)
            chosen = picture;
    return chosen ? bytesOf(chosen->data()) : std::nullopt;
}

std::optional<TagLib::ByteVector> xiphCover(TagLib::Ogg::XiphComment* comment) {
    return comment ? flacPictureCover(comment->pictureList()) : std::nullopt;
}

std::optional<TagLib::ByteVector> mp4Cover(TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    // Only the first cover item is used.
    return covers.isEmpty() ? std::nullopt : bytesOf(covers.front().data());
}

std::optional<TagLib::ByteVector> coverOf(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return id3v2Cover(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // Native FLAC picture blocks come first; a picture inside the Xiph comment is looked at
        // only when there are none.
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
    // AudioProperties::Average selects TagLib's middle accuracy for the length; reading the
    // properties is skipped entirely when withAudioProperties is false, as readEmbeddedCover asks.
    return TagLib::FileRef(name.constData(), withAudioProperties, TagLib::AudioProperties::Average);
}

} // namespace

Outcome<AudioTags> readAudioTags(const QString& path) {
    const TagLib::FileRef file = open(path, true);
    // isNull covers an unknown format or a file that cannot be opened; isValid covers a file
    // TagLib opened but could not parse.
    if (file.isNull() || !file.file()->isValid())
        return platformError(QStringLiteral("%1 is not an audio file that can be read.").arg(path));
    // TagLib accepts an MP3 or WAV file without a single audio frame (an empty file, a bare tag),
    // and then knows no sample rate: there is nothing to play.
    const TagLib::AudioProperties* audio = file.audioProperties();
    if (!audio || audio->sampleRate() <= 0 || audio->channels() <= 0)
        return platformError(QStringLiteral("%1 holds no audio.").arg(path));
    AudioTags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = text(tag->title());
        tags.artist = text(tag->artist());
        tags.album = text(tag->album());
        tags.genre = text(tag->genre());
        // Unsigned in TagLib; a value past int's range would read as negative.
        tags.year = int(std::min<unsigned>(tag->year(), INT_MAX));
        // Same clamp as the year: 4294967295 becomes 2147483647 instead of -1.
        tags.trackNumber = int(std::min<unsigned>(tag->track(), INT_MAX));
        const AlbumArtistAndDisc more = albumArtistAndDisc(file.file());
        tags.albumArtist = singleLineText(more.albumArtist).trimmed();
        // TPOS and DISCNUMBER often hold "1/2"; leadingNumber keeps the 1.
        tags.discNumber = leadingNumber(more.disc);
    }
    tags.durationMs = std::max(0, audio->lengthInMilliseconds()); // damaged Opus files
    // The cover is extracted only to learn whether one exists; its bytes are dropped, and
    // readEmbeddedCover extracts them again when they are needed.
    tags.hasCover = coverOf(file.file()).has_value();
    return tags;
}

std::optional<QByteArray> readEmbeddedCover(const QString& path) {
    const TagLib::FileRef file = open(path, false);
    if (file.isNull() || !file.file()->isValid())
        return std::nullopt;
    const std::optional<TagLib::ByteVector> cover = coverOf(file.file());
    if (!cover)
        return std::nullopt;
    // Copies the bytes out of TagLib's buffer, so the result outlives the file reference that
    // closes on return.
    return QByteArray(cover->data(), qsizetype(cover->size()));
}
