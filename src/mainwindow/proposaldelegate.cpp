#include "mainwindow/proposaldelegate.h"

#include "mainwindow/filepairlist.h"
#include "mainwindow/stateicons.h"
#include "rules/namediff.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

qsizetype ProposalDelegate::stemLength(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : name.size();
}

void ProposalDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    RowHeightDelegate::setEditorData(editor, index);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // The view selects the whole text of a new editor once this returns.
    const qsizetype stem = stemLength(edit->text());
    edit->setSelection(0, int(stem));
    QMetaObject::invokeMethod(
        edit,
        [edit, stem] {
            if (edit->hasSelectedText() && edit->selectedText() == edit->text())
                edit->setSelection(0, int(stem));
        },
        Qt::QueuedConnection);
}

void ProposalDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    RowHeightDelegate::initStyleOption(option, index);
    const QVariant state = index.data(FilePairList::StateRole);
    if (!state.isValid() || !isProblem(RowState(state.toInt())))
        return;
    // The groups mostly share one background; its colour is worked out once.
    QColor base;
    QColor text;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (option->palette.color(group, QPalette::Base) != base) {
            base = option->palette.color(group, QPalette::Base);
            text = stateColor(RowState(state.toInt()), base);
        }
        option->palette.setColor(group, QPalette::Text, text);
    }
}

void ProposalDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString name = index.data(FilePairList::NameRole).toString();
    const std::vector<TextRun> changed = item.direction == Qt::LeftToRight && item.text != name
                                             ? changedRuns(name, item.text)
                                             : std::vector<TextRun>();
    QFont bold = item.font;
    bold.setBold(true);
    const QFontMetrics plainMetrics(item.font);
    const QFontMetrics boldMetrics(bold);
    // The text as runs, each plain or bold, in the order they stand.
    std::vector<std::pair<QString, bool>> runs;
    int width = 0;
    qsizetype at = 0;
    const auto add = [&](qsizetype end, bool marked) {
        if (end <= at)
            return;
        runs.emplace_back(item.text.sliced(at, end - at), marked);
        width += (marked ? boldMetrics : plainMetrics).horizontalAdvance(runs.back().first);
        at = end;
    };
    for (const TextRun &run : changed) {
        add(run.first, false);
        add(run.first + run.count, true);
    }
    add(item.text.size(), false);

    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                         .adjusted(margin, 0, -margin, 0);
    // Without a change, or where the name would have to be cut, as any row.
    if (changed.empty() || width > textRect.width()) {
        RowHeightDelegate::paint(painter, option, index);
        return;
    }
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                              : QPalette::Normal;
    painter->save();
    const QColor pen = item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    // A faint background of the text's own colour under each change, so that a space put in
    // shows as well as a letter.
    QColor mark = pen;
    mark.setAlpha(40);
    const int top = textRect.top() + (textRect.height() - plainMetrics.height()) / 2;
    int left = textRect.left();
    for (const auto &[part, marked] : runs) {
        const QFontMetrics &metrics = marked ? boldMetrics : plainMetrics;
        const int advance = metrics.horizontalAdvance(part);
        if (marked)
            painter->fillRect(QRect(left, top, advance, metrics.height()), mark);
        painter->setPen(pen);
        painter->setFont(marked ? bold : item.font);
        painter->drawText(QPoint(left, top + metrics.ascent()), part);
        left += advance;
    }
    painter->restore();
}
