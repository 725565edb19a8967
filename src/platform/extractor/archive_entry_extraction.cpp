/*
 * Extracts one regular file from an archive with libarchive. extract opens the archive with every
 * filter and format enabled and walks the headers until it finds a regular entry whose UTF-8 path
 * equals entryName. copyEntry then streams that entry's data blocks into the destination file,
 * counting the bytes against maxBytes. Any failure after the destination is opened removes the
 * partial file, and ArchiveCloser frees the reader on every return path.
 */
#include "archive_entry_extraction.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {
struct ArchiveCloser {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// Builds the error from libarchive's last message for this reader, or from a fixed text when it
// has none.
std::unexpected<PlatformError> archiveError(archive* reader) {
    const char* text = archive_error_string(reader);
    return platformError(QStringLiteral("the archive is damaged (") +
                         (text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error")) +
                         QStringLiteral(")."));
}

Outcome<void> copyEntry(archive* reader, QFile& out, qint64 maxBytes) {
    qint64 written = 0;
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return {};
        // ARCHIVE_WARN itself is accepted; only codes below it (failed or fatal) stop the copy.
        if (status < ARCHIVE_WARN)
            return archiveError(reader);
        // Sparse entries give an offset ahead of what was written; zip and tar members of a
        // release are dense, so a gap is treated as damage.
        if (offset != written)
            return platformError(QStringLiteral("the archive entry is not laid out as expected."));
        // The size is checked before writing, so an oversized entry stops with at most maxBytes on
        // disk, e.g. with a limit of 100 and blocks of 60, the second block stops the copy after
        // 60 bytes were written.
        written += static_cast<qint64>(size);
        if (written > maxBytes)
            return platformError(QStringLiteral("the archive entry is larger than allowed."));
        if (out.write(static_cast<const char*>(block), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
            return platformError(QStringLiteral("the file ") + out.fileName() +
                                 QStringLiteral(" could not be written (") + out.errorString() +
                                 QStringLiteral(")."));
    }
}
} // namespace

Outcome<void> ArchiveEntryExtraction::extract(QString archivePath, QString entryName,
                                              QString destination, qint64 maxBytes) {
    const std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    // The last argument is the read block size, 64 KiB.
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(),
                                   64 * 1024) != ARCHIVE_OK)
        return archiveError(reader.get());
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return platformError(QStringLiteral("the archive holds no file named ") + entryName +
                                 QLatin1Char('.'));
        if (status < ARCHIVE_WARN)
            return archiveError(reader.get());
        const char* name = archive_entry_pathname(entry);
        // Matching entries that are not regular files, such as a directory of the same name, are
        // skipped and the search goes on.
        if (name && QString::fromUtf8(name) == entryName &&
            archive_entry_filetype(entry) == AE_IFREG)
            break;
    }
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return platformError(QStringLiteral("the file ") + destination +
                             QStringLiteral(" could not be written (") + out.errorString() +
                             QStringLiteral(")."));
    Outcome<void> copied = copyEntry(reader.get(), out, maxBytes);
    if (copied && !out.flush())
        copied = platformError(QStringLiteral("the file ") + destination +
                               QStringLiteral(" could not be written (") + out.errorString() +
                               QStringLiteral(")."));
    out.close();
    if (!copied)
        out.remove();
    return copied;
}
