#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <optional>

class LibraryDatabase;

// Where listening stopped: the queue, the entry that played and how far into it.
struct ResumePoint {
    ZeltoTrackList queue;
    int currentIndex = 0;
    qint64 positionMs = 0;
    bool operator==(const ResumePoint&) const = default;
};

// The one resume point of the library database.
class ResumeStore {
public:
    explicit ResumeStore(LibraryDatabase& database);

    [[nodiscard]] Outcome<void> save(const ResumePoint& point);
    // Moves the saved point within its queue, leaving the queue as it was saved.
    [[nodiscard]] Outcome<void> savePlace(int currentIndex, qint64 positionMs);
    // Nothing when none was saved. Queue entries that cannot be read are left out, and the
    // index then still points at the entry that played, or at the start.
    [[nodiscard]] Outcome<std::optional<ResumePoint>> load() const;

private:
    LibraryDatabase& m_database;
};
