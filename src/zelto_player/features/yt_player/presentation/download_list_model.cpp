/*
 * Presents the downloads in progress as a flat list model for QML. add appends a row under a fresh
 * id, setProgress updates a row by id and remove takes it out. Ids come from a counter, so a stale
 * id matches nothing. Progress reaches the view only when the step or the whole percent moves.
 */
#include "download_list_model.h"

#include <cmath>

namespace {
QString stepName(DownloadProgress::Step step) {
    return step == DownloadProgress::Step::Converting ? QStringLiteral("converting")
                                                      : QStringLiteral("downloading");
}

int wholePercent(double fraction) {
    // Negative fractions mean unknown and map to -1; others are floored, so 0.451 and 0.459 both
    // give 45 and a move between them emits nothing.
    return fraction < 0 ? -1 : int(std::floor(fraction * 100));
}
} // namespace

DownloadListModel::DownloadListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int DownloadListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return row.title;
    case StepRole:
        return stepName(row.progress.step);
    case FractionRole:
        return row.progress.fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadListModel::roleNames() const {
    return {{TitleRole, "title"}, {StepRole, "step"}, {FractionRole, "fraction"}};
}

quint64 DownloadListModel::add(const QString& title) {
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // Ids start at 1 and are never reused, so a late call with a removed row's id cannot reach a
    // newer row.
    m_rows.append({++m_lastId, title, {}});
    endInsertRows();
    return m_lastId;
}

void DownloadListModel::setProgress(quint64 id, DownloadProgress progress) {
    const qsizetype row = rowOf(id);
    // An unknown id, such as progress arriving after remove, is ignored.
    if (row < 0)
        return;
    DownloadProgress& shown = m_rows[row].progress;
    if (shown.step == progress.step &&
        wholePercent(shown.fraction) == wholePercent(progress.fraction))
        return;
    shown = progress;
    const QModelIndex changed = index(int(row));
    Q_EMIT dataChanged(changed, changed, {StepRole, FractionRole});
}

void DownloadListModel::remove(quint64 id) {
    const qsizetype row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    m_rows.removeAt(row);
    endRemoveRows();
}

qsizetype DownloadListModel::rowOf(quint64 id) const {
    // Linear scan by id; -1 when no row has it.
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).id == id)
            return row;
    return -1;
}
