/*
 * Adds two things to the base delegate's rows: setEditorData preselects the part of a name that
 * stemLength measures, and initStyleOption recolours the text of rows whose state in the model is
 * a problem.
 */
#include "mainwindow/proposaldelegate.h"

#include "mainwindow/filepairlist.h"
#include "mainwindow/stateicons.h"

#include <QLineEdit>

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
