#pragma once

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>

#include <functional>
#include <vector>

// A long list of tracks known by id, as rows for the views: a row's record is read when a view
// first asks for it, a page of rows at a time, and only the pages read last are kept.
class PagedTrackModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Gives the records of these ids by id; ids it no longer knows are left out.
    using Records = QHash<qint64, ZeltoMusicMetaDataModel>;
    using Reader = std::function<Records(const std::vector<qint64>& ids)>;
    static constexpr int pageSize = 64;

    explicit PagedTrackModel(Reader reader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_ids.size()); }
    const std::vector<qint64>& ids() const { return m_ids; }
    // Replaces every row; records read before are read again when asked for.
    void setIds(std::vector<qint64> ids);
    // The record of a row; null when its track left the library. Valid until the next read.
    const ZeltoMusicMetaDataModel* recordAt(int row) const;
    // Every row's record, in order (for playing the whole list); rows gone from the library
    // are left out.
    ZeltoTrackList records() const;

Q_SIGNALS:
    void countChanged();

private:
    Reader m_reader;
    std::vector<qint64> m_ids;
    mutable QCache<int, Records> m_pages{16};
};
