#pragma once

#include <QFileInfo>
#include <QStringList>

#include <functional>

// Folders a walk never enters (the temporary directory), known by their path as given and as the
// disk resolves it.
class SkippedFolders {
public:
    SkippedFolders() = default;
    explicit SkippedFolders(const QStringList& folders);

    // Whether a folder is one of them, by its path alone: a folder met inside a walk is no link.
    bool containsPath(const QString& absolutePath) const { return m_paths.contains(absolutePath); }
    // Whether a folder is one of them, also when it is reached through a link.
    bool contains(const QString& folder) const;

private:
    QStringList m_paths;
};

// Walks a folder and everything under it as a person browsing it sees it: hidden entries are left
// out and symbolic links are never followed, so the walk neither leaves the folder through a link
// nor goes round a link back into itself; the skipped folders are not entered, wherever they lie.
// `visit` gets each file and each folder before what it holds, and stops the walk by answering
// false; the walk then answers false too. Runs on any thread.
bool walkFolder(const QString& root, const SkippedFolders& skipped,
                const std::function<bool(const QFileInfo&)>& visit);
