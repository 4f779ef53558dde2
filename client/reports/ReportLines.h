#pragma once
// The lines of the report viewer's list: one item per line of the report file, held as plain
// strings so that a report of a million lines fills fast and the view asks only for the rows it
// shows. Lines are host text (Latin-1) and are shown as plain text.

#include <QAbstractListModel>
#include <QStringList>

class ReportLines : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ReportLines(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends are gathered and announced to the view in batches, at the latest when the event loop
    // next runs or Flush is called, so filling costs about what reading the lines into a list
    // costs.
    void Append(const QString &line);
    // Tells the view about the lines appended since the last flush.
    void Flush();
    void Clear();

    const QStringList &Lines() const { return m_lines; }

private:
    QStringList m_lines;
    int m_announced = 0; // rows the view knows of
    bool m_flushQueued = false;
};
