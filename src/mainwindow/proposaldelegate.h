#pragma once

#include "mainwindow/rowheightdelegate.h"

// The right list's rows: as high as the left list's, a problem in its state's colour as legible on
// the view's background as the view's own text, the characters that differ from the file's name
// in bold on a faint background, and edited in place as file managers rename, with the name before
// its extension selected.
class ProposalDelegate final : public RowHeightDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProposalDelegate)

public:
    explicit ProposalDelegate(QObject *parent = nullptr)
        : RowHeightDelegate(NaturalWidth, parent)
    {}

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The marks are worked out here, for the rows painted only.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // How much of a name the editor selects: up to its last dot, unless that dot starts it.
    static qsizetype stemLength(const QString &name);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
