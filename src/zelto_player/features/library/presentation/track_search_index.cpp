/*
 * Folds text for search and keeps a search index over the library tracks. The constructor folds
 * each track's title, artist and album into one UTF-8 string and records in m_start where each
 * track's part begins. entry and field slice that string, listed builds and caches the track
 * orders, and holders finds the tracks containing one word. find combines these and remembers its
 * last query, order and result, so that a longer query typed next only filters that result.
 */
#include "track_search_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

QString foldedForSearch(const QString& text) {
    // Decomposition splits an accented letter into its base letter and a non-spacing mark, and the
    // loop below drops the mark, so "É" becomes "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

namespace {
// Folded once here, so that a search compares plain text. A line break inside a tag would
// end its field early, so it becomes a space.
void appendField(std::string& text, const QString& field) {
    QString folded = foldedForSearch(field);
    folded.replace(u'\n', u' ');
    text += folded.toStdString();
    text += '\n';
}
} // namespace

TrackSearchIndex::TrackSearchIndex(const std::vector<IndexedTrack>& tracks) {
    m_ids.reserve(tracks.size());
    m_addedMs.reserve(tracks.size());
    m_start.reserve(tracks.size() + 1);
    for (const IndexedTrack& track : tracks) {
        m_start.push_back(quint32(m_text.size()));
        appendField(m_text, track.title);
        appendField(m_text, track.artist);
        appendField(m_text, track.album);
        m_ids.push_back(track.id);
        m_addedMs.push_back(track.addedMs);
    }
    // m_start ends with one more offset than there are tracks, so entry can read track + 1 for the
    // last track too.
    m_start.push_back(quint32(m_text.size()));
    m_text.shrink_to_fit();
}

std::string_view TrackSearchIndex::entry(quint32 track) const {
    return std::string_view(m_text).substr(m_start[track], m_start[track + 1] - m_start[track]);
}

std::string_view TrackSearchIndex::field(quint32 track, Field which) const {
    std::string_view rest = entry(track);
    for (int skipped = 0; skipped < which; ++skipped)
        rest.remove_prefix(rest.find('\n') + 1);
    return rest.substr(0, rest.find('\n'));
}

const std::vector<quint32>& TrackSearchIndex::listed(Order order) {
    std::vector<quint32>& list = m_orders[size_t(order)];
    // A list already built for the current tracks is reused; on the first call it is empty and
    // gets built.
    if (list.size() == m_ids.size())
        return list;
    list.resize(m_ids.size());
    std::iota(list.begin(), list.end(), 0u);
    const auto byTitle = [this](quint32 a, quint32 b) {
        return field(a, TitleField) < field(b, TitleField);
    };
    // Sorting by title first and then stably by the key leaves tracks with equal keys in title
    // order.
    std::stable_sort(list.begin(), list.end(), byTitle);
    switch (order) {
    case Order::Title:
        break;
    case Order::Artist:
    case Order::Album: {
        const Field key = order == Order::Artist ? ArtistField : AlbumField;
        std::stable_sort(list.begin(), list.end(), [this, key](quint32 a, quint32 b) {
            return field(a, key) < field(b, key);
        });
        break;
    }
    case Order::DateAdded:
        std::stable_sort(list.begin(), list.end(),
                         [this](quint32 a, quint32 b) { return m_addedMs[a] > m_addedMs[b]; });
        break;
    }
    return list;
}

// The tracks whose text holds the word, by position: one pass of the C library's byte search
// over the text of every track, which beats asking each track in turn; a track found is left
// at once.
std::vector<quint32> TrackSearchIndex::holders(std::string_view word) const {
    std::vector<quint32> found;
    const char* const text = m_text.data();
    size_t from = 0;
    while (from < m_text.size()) {
        const void* hit = memmem(text + from, m_text.size() - from, word.data(), word.size());
        if (!hit)
            break;
        const auto at = quint32(static_cast<const char*>(hit) - text);
        // upper_bound gives the first start past the hit, so the track is the one before it: with
        // m_start {0, 12, 30}, a hit at 15 gives 2 - 1, which is track 1.
        const auto track =
            quint32(std::upper_bound(m_start.cbegin(), m_start.cend(), at) - m_start.cbegin() - 1);
        found.push_back(track);
        // The search goes on from the next track's start, so a track is listed once however often
        // it holds the word.
        from = m_start[track + 1];
    }
    return found;
}

std::vector<qint64> TrackSearchIndex::find(const QString& query, Order order) {
    const std::string folded = foldedForSearch(query).simplified().toStdString();
    std::vector<std::string_view> words;
    for (size_t start = 0; start < folded.size();) {
        const size_t end = std::min(folded.find(' ', start), folded.size());
        words.push_back(std::string_view(folded).substr(start, end - start));
        start = end + 1;
    }
    const auto holdsAll = [this, &words](quint32 track) {
        const std::string_view text = entry(track);
        return std::all_of(words.cbegin(), words.cend(), [text](std::string_view word) {
            return text.find(word) != std::string_view::npos;
        });
    };
    // Typing on narrows what the last query found, in its order.
    const bool narrowing =
        order == m_lastOrder && !m_lastQuery.empty() && folded.starts_with(m_lastQuery);
    std::vector<quint32> found;
    if (narrowing) {
        std::copy_if(m_lastFound.cbegin(), m_lastFound.cend(), std::back_inserter(found), holdsAll);
    } else if (words.empty()) {
        found = listed(order);
    } else {
        // The longest word finds the fewest tracks; the others are asked of those only.
        std::sort(words.begin(), words.end(),
                  [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
        // One byte per track marks the tracks that hold every word, so the walk below emits them
        // in the order asked without sorting the matches.
        std::vector<quint8> holds(m_ids.size(), 0);
        for (const quint32 track : holders(words.front()))
            holds[track] = holdsAll(track);
        for (const quint32 track : listed(order))
            if (holds[track])
                found.push_back(track);
    }
    std::vector<qint64> ids;
    ids.reserve(found.size());
    for (const quint32 track : found)
        ids.push_back(m_ids[track]);
    m_lastQuery = folded;
    m_lastOrder = order;
    m_lastFound = std::move(found);
    return ids;
}
