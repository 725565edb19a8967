/*
 * Holds the ordered steps the library database is migrated through, each a list of SQL statements
 * run in order. Every text column is NOT NULL, most with an empty default, which is why null
 * strings are bound as empty text.
 */
#include "library_schema.h"

// The first step creates the tables. In tracks the location is unique, which the track upsert's ON
// CONFLICT (location) relies on. Playlist entries are keyed by playlist and position and are
// deleted with their playlist through ON DELETE CASCADE, which needs foreign keys on. Play history
// is indexed by start time. The CHECK (id = 1) on resume_state allows a single row. The second
// step inserts seven mood playlists with a created time of 0, given ids in the order listed. The
// third adds pending_uploads, one row per unique path.
const QList<QStringList>& librarySchemaMigrations() {
    // Tracks of every source (a local file, a YouTube video, a Drive file) are kept in playlists
    // and the history as their record's key/value text, next to the source and its own id.
    static const QList<QStringList> migrations{
        {
            QStringLiteral("CREATE TABLE tracks ("
                           " id INTEGER PRIMARY KEY,"
                           " location TEXT NOT NULL UNIQUE,"
                           " size INTEGER NOT NULL,"
                           " modified_ms INTEGER NOT NULL,"
                           " title TEXT NOT NULL,"
                           " artist TEXT NOT NULL DEFAULT '',"
                           " album TEXT NOT NULL DEFAULT '',"
                           " album_artist TEXT NOT NULL DEFAULT '',"
                           " track_number INTEGER NOT NULL DEFAULT 0,"
                           " disc_number INTEGER NOT NULL DEFAULT 0,"
                           " year INTEGER NOT NULL DEFAULT 0,"
                           " genre TEXT NOT NULL DEFAULT '',"
                           " duration_ms INTEGER NOT NULL DEFAULT 0,"
                           " has_cover INTEGER NOT NULL DEFAULT 0,"
                           " added_ms INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX tracks_by_artist ON tracks (artist)"),
            QStringLiteral("CREATE INDEX tracks_by_album ON tracks (album_artist, album)"),
            QStringLiteral("CREATE TABLE playlists ("
                           " id INTEGER PRIMARY KEY,"
                           " name TEXT NOT NULL,"
                           " emoji TEXT NOT NULL DEFAULT '',"
                           " created_ms INTEGER NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE playlist_entries ("
                " playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,"
                " position INTEGER NOT NULL,"
                " source TEXT NOT NULL,"
                " reference TEXT NOT NULL,"
                " track TEXT NOT NULL,"
                " PRIMARY KEY (playlist_id, position))"),
            QStringLiteral("CREATE TABLE play_history ("
                           " id INTEGER PRIMARY KEY,"
                           " source TEXT NOT NULL,"
                           " reference TEXT NOT NULL,"
                           " track TEXT NOT NULL,"
                           " started_ms INTEGER NOT NULL,"
                           " seconds_listened INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX play_history_by_start ON play_history (started_ms)"),
            QStringLiteral("CREATE TABLE resume_state ("
                           " id INTEGER PRIMARY KEY CHECK (id = 1),"
                           " queue TEXT NOT NULL,"
                           " current_index INTEGER NOT NULL,"
                           " position_ms INTEGER NOT NULL)"),
        },
        // The moods of the home page are playlists from the first start, in this order.
        {
            QStringLiteral("INSERT INTO playlists (name, emoji, created_ms) VALUES"
                           " ('party', '\U0001F973', 0), ('happy', '\U0001F60A', 0),"
                           " ('sad', '\U0001F62D', 0), ('love', '\U0001F60D', 0),"
                           " ('fire', '\U0001F525', 0), ('sleep', '\U0001F971', 0),"
                           " ('mind blowing', '\U0001F92F', 0)"),
        },
        // Local files waiting to go into the Drive folder, kept across restarts.
        {
            QStringLiteral("CREATE TABLE pending_uploads ("
                           " id INTEGER PRIMARY KEY,"
                           " path TEXT NOT NULL UNIQUE,"
                           " name TEXT NOT NULL,"
                           " mime_type TEXT NOT NULL,"
                           " title TEXT NOT NULL DEFAULT '',"
                           " artist TEXT NOT NULL DEFAULT '',"
                           " duration_ms INTEGER NOT NULL DEFAULT 0,"
                           " attempts INTEGER NOT NULL DEFAULT 0,"
                           " last_error TEXT NOT NULL DEFAULT '')"),
        }};
    // Built once, on first call, and shared by reference. A database at version n runs the steps
    // from index n on, so a step already applied somewhere must stay as it is.
    return migrations;
}
