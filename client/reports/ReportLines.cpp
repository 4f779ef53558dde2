// The lines of the report viewer's list, held as plain strings.
#include "ReportLines.h"

namespace {

// Rows announced at once while a fill runs: few enough signals to cost nothing, and the view
// still shows the first screen of a long report at once.
constexpr int kBatch = 65536;

} // namespace

ReportLines::ReportLines(QObject *parent) : QAbstractListModel(parent) {}

int ReportLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_announced;
}

QVariant ReportLines::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_announced)
        return QVariant();
    return m_lines.at(index.row());
}

Qt::ItemFlags ReportLines::flags(const QModelIndex &index) const
{
    // Lines can be selected, never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ReportLines::Append(const QString &line)
{
    m_lines.append(line);
    if (m_lines.size() - m_announced >= kBatch || m_announced == 0) {
        Flush();
        return;
    }
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_flushQueued = false;
                Flush();
            },
            Qt::QueuedConnection);
    }
}

void ReportLines::Flush()
{
    const int total = int(m_lines.size());
    if (total == m_announced)
        return;
    beginInsertRows(QModelIndex(), m_announced, total - 1);
    m_announced = total;
    endInsertRows();
}

void ReportLines::Clear()
{
    beginResetModel();
    m_lines.clear();
    m_announced = 0;
    endResetModel();
}
