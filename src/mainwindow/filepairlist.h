#pragma once

#include "rename/filepair.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The file pairs behind both lists: column 0 shows the paths, column 1 the proposals, so the two
// sides cannot get out of step. Rows stay in the order they were added and are never sorted.
class FilePairList final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilePairList)

public:
    enum Column
    {
        PathColumn = 0,
        ProposalColumn = 1
    };

    explicit FilePairList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return int(pairs_.size()); }
    const FilePair &at(int row) const { return pairs_.at(size_t(row)); }
    QString displayPath(int row) const;

    void appendPair(QByteArray path, QString proposal);
    // Inserts the whole batch in one go, so the views lay out and repaint once.
    void appendPair(std::vector<FilePair> pairs);
    // Computes every proposal anew from the display text of each path's file-name part.
    void rebuildProposals(const std::function<QString(const QString &fileName)> &propose);
    void clearPairs();
    // Removes count pairs starting at row; out-of-range requests change nothing.
    void removePair(int row, int count = 1);

private:
    std::vector<FilePair> pairs_;
};
