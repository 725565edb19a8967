#include "track_search_index.h"

#include <algorithm>
#include <numeric>

QString foldedForSearch(const QString& text) {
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
void appendField(QString& text, const QString& field) {
    QString folded = foldedForSearch(field);
    folded.replace(u'\n', u' ');
    text += folded;
    text += u'\n';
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
    m_start.push_back(quint32(m_text.size()));
    m_text.squeeze();
}

QStringView TrackSearchIndex::entry(quint32 track) const {
    return QStringView(m_text).mid(m_start[track], m_start[track + 1] - m_start[track]);
}

QStringView TrackSearchIndex::field(quint32 track, Field which) const {
    QStringView rest = entry(track);
    for (int skipped = 0; skipped < which; ++skipped)
        rest = rest.mid(rest.indexOf(u'\n') + 1);
    return rest.left(rest.indexOf(u'\n'));
}

const std::vector<quint32>& TrackSearchIndex::listed(Order order) {
    std::vector<quint32>& list = m_orders[size_t(order)];
    if (list.size() == m_ids.size())
        return list;
    list.resize(m_ids.size());
    std::iota(list.begin(), list.end(), 0u);
    const auto byTitle = [this](quint32 a, quint32 b) {
        return field(a, TitleField) < field(b, TitleField);
    };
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

std::vector<qint64> TrackSearchIndex::find(const QString& query, Order order) {
    const QString folded = foldedForSearch(query).simplified();
    const QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    // Typing on narrows what the last query found; the order of those is kept.
    const bool narrowing =
        order == m_lastOrder && !m_lastQuery.isEmpty() && folded.startsWith(m_lastQuery);
    const std::vector<quint32> candidates = narrowing ? m_lastFound : listed(order);
    std::vector<quint32> found;
    found.reserve(candidates.size());
    for (const quint32 track : candidates) {
        const QStringView text = entry(track);
        if (std::all_of(words.cbegin(), words.cend(),
                        [text](const QString& word) { return text.contains(word); }))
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
