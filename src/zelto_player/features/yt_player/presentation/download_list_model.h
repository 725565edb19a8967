#pragma once

#include "zelto_player/features/yt_player/domain/download_progress.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The downloads under way, oldest first: each track's title, its step ("downloading",
// "converting") and the share of that step done (below 0 while unknown). A row goes when its
// download ends.
class DownloadListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, StepRole, FractionRole };

    explicit DownloadListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The new row's id.
    quint64 add(const QString& title);
    // Rows change only when the step or the whole percent does, so a fast stream of small
    // pieces does not redraw the view for each.
    void setProgress(quint64 id, DownloadProgress progress);
    void remove(quint64 id);

private:
    struct Row {
        quint64 id;
        QString title;
        DownloadProgress progress;
    };
    qsizetype rowOf(quint64 id) const;

    QList<Row> m_rows;
    quint64 m_lastId = 0;
};
