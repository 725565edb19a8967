#pragma once

#include "zelto_player/features/library/data/library_catalog.h"

#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Lower case without accents: "Été" and "ete" are the same to the search and the sort.
QString foldedForSearch(const QString& text);

// The search over every library track: the title, artist and album of all tracks folded into
// one text, and the orders tracks are listed in. A search reads that text only, never records.
class TrackSearchIndex {
public:
    enum class Order { Title, Artist, Album, DateAdded };

    explicit TrackSearchIndex(const std::vector<IndexedTrack>& tracks = {});

    size_t size() const { return m_ids.size(); }
    // The ids of the tracks that hold every word of the query in their title, artist or album,
    // in the order asked (ties by title). A query that only grew at its end looks only among
    // the tracks the last one found.
    std::vector<qint64> find(const QString& query, Order order);

private:
    enum Field { TitleField, ArtistField, AlbumField };
    std::string_view field(quint32 track, Field which) const;
    std::string_view entry(quint32 track) const;
    const std::vector<quint32>& listed(Order order);
    std::vector<quint32> holders(std::string_view word) const;

    // Per track: title, artist and album, each ended by '\n', in UTF-8: the folded text is
    // mostly ASCII, so half the size of UTF-16, and the C library's byte search is the fastest
    // there is. A UTF-8 word only matches whole characters.
    std::string m_text;
    std::vector<quint32> m_start; // where each track's part of m_text starts, plus its end
    std::vector<qint64> m_ids;
    std::vector<qint64> m_addedMs;
    std::array<std::vector<quint32>, 4> m_orders; // made when first asked for
    std::string m_lastQuery;
    Order m_lastOrder = Order::Title;
    std::vector<quint32> m_lastFound;
};
