// Drive v3 answers: a files.list page or an uploaded file's resource (the body), and the
// Range header of a resumable upload's 308 answer (the input's first line).
#include "fuzz_support.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/data/drive_answer.h"
#include "zelto_player/features/cloud/data/drive_upload_range.h"

#include <QJsonValue>

namespace {
void checkFile(const DriveFile& file) {
    Fuzz::check(!file.size || *file.size >= 0, "a file size is not negative");
    if (const auto duration = durationFromAppProperties(file))
        Fuzz::check(duration->count() > 0, "a stored duration is positive");
    // An id that passes reaches API paths and offline file names.
    if (isDriveFileId(file.id))
        Fuzz::check(std::ranges::all_of(file.id,
                                        [](QChar c) {
                                            return (c >= u'a' && c <= u'z') ||
                                                   (c >= u'A' && c <= u'Z') ||
                                                   (c >= u'0' && c <= u'9') || c == u'-' ||
                                                   c == u'_';
                                        }),
                    "an accepted Drive id holds only letters, digits, - and _");
    Fuzz::check(!file.name || !Fuzz::hasControlCharacters(*file.name),
                "a shown file name holds no control characters");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray range = lineEnd < 0 ? input : input.left(lineEnd);

    const HttpReply resumeIncomplete{308, {}, {{QByteArrayLiteral("Range"), range}}};
    // The upload resumes from here: a negative count would read the file from before its start.
    Fuzz::check(driveUploadReceivedBytes(resumeIncomplete) >= 0,
                "the bytes Drive holds are not negative");

    const Outcome<QJsonObject> answer = driveAnswerObject(HttpReply{200, input, {}});
    if (!answer)
        return 0;
    if (const Outcome<QList<DriveFile>> files = driveFilesOf(*answer))
        for (const DriveFile& file : *files)
            checkFile(file);
    if (const Outcome<DriveFile> uploaded = driveFileOf(*answer))
        checkFile(*uploaded);

    // A literal of the query language ends only at its closing quote.
    const QString literal = driveQueryLiteral(answer->value(u"name").toString());
    QString unescaped;
    bool closed = false;
    for (qsizetype i = 1; i < literal.size(); ++i) {
        Fuzz::check(!closed, "nothing follows a query literal's closing quote");
        if (literal[i] == u'\\' && i + 1 < literal.size())
            unescaped += literal[++i];
        else if (literal[i] == u'\'')
            closed = true;
        else
            unescaped += literal[i];
    }
    Fuzz::check(closed && unescaped == answer->value(u"name").toString(),
                "a query literal reads back as its text");
    return 0;
}
