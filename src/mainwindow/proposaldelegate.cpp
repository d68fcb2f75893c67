#include "mainwindow/proposaldelegate.h"

#include "mainwindow/filepairlist.h"
#include "mainwindow/stateicons.h"
#include "rules/namediff.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

// "photo.tar.gz" gives 9, up to ".gz"; ".profile" (dot at 0) and "README" (no dot, -1) count in
// full.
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
    // Queued to run after the view's own selection. It acts only while the whole text is still
    // selected, so typing in between is not disturbed, and with edit as context it is dropped if
    // the editor is destroyed first.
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
        // base starts as an invalid colour, so the first group works out the text colour.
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
    if (changed.empty()) {
        RowHeightDelegate::paint(painter, option, index);
        return;
    }
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                              : QPalette::Normal;
    const QColor pen = item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    // A faint background of the text's own colour under each change, so that a space put in
    // shows as well as a letter.
    QColor mark = pen;
    mark.setAlpha(40);
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    marked.setBackground(mark);
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun &run : changed)
        formats.append({int(run.first), int(run.count), marked});
    // One layout for the whole name, so that a text written right to left keeps its order with
    // the marks in it, as the row shows it unmarked.
    QTextLayout layout(item.text, item.font);
    QTextOption textOption;
    textOption.setTextDirection(item.direction);
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                               .adjusted(margin, 0, -margin, 0);
    // Where the name would have to be cut, as any row.
    if (!line.isValid() || line.naturalTextWidth() > textRect.width()) {
        RowHeightDelegate::paint(painter, option, index);
        return;
    }
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    painter->save();
    painter->setPen(pen);
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(textRect.left(), top));
    painter->restore();
}
