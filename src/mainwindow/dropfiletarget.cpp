/*
 * Watches a scroll area's viewport and turns drags of local files into one drop signal with their
 * paths. Entering and dropping first look for paths in the data; accept then settles the effect,
 * which each move works out anew, so a modifier key pressed on the way counts at once. Drag and
 * drop events end here, taken or refused, and other events go on to the base filter.
 */
#include "mainwindow/dropfiletarget.h"

#include "mainwindow/filepairlist.h"
#include "scan/urilist.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// The raw list, not QMimeData::urls(): QUrl::toLocalFile loses bytes that are not UTF-8. Rows
// dragged out of the list and let go over it again are listed already.
QByteArrayList droppedPaths(const QMimeData *data)
{
    if (!data || FilePairList::isOwnDrag(data))
        return {};
    return localPathsFromUriList(data->data(u"text/uri-list"_s));
}

} // namespace

DropFileTarget::DropFileTarget(QAbstractScrollArea *target, QObject *parent)
    : QObject(parent)
{
    target->viewport()->setAcceptDrops(true);
    target->viewport()->installEventFilter(this);
}

Qt::DropAction DropFileTarget::dropAction(Qt::DropActions possible, Qt::KeyboardModifiers keys)
{
    // Both keys must be held: Ctrl or Shift alone still asks for a copy. If the source allows only
    // links and no key is held, the copy asked for is not on offer and the result is a link.
    const bool link = (keys & (Qt::ControlModifier | Qt::ShiftModifier)) ==
                      (Qt::ControlModifier | Qt::ShiftModifier);
    const Qt::DropAction asked = link ? Qt::LinkAction : Qt::CopyAction;
    const Qt::DropAction other = link ? Qt::CopyAction : Qt::LinkAction;
    if (possible & asked)
        return asked;
    if (possible & other)
        return other;
    return Qt::IgnoreAction;
}

bool DropFileTarget::accept(QDropEvent *event)
{
    const Qt::DropAction action = accepting_
                                      ? dropAction(event->possibleActions(), event->modifiers())
                                      : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    // Set before accept() so that the source hears of a copy or a link even where it proposed a
    // move; acceptProposedAction() would bring the proposed action back.
    event->setDropAction(action);
    event->accept();
    return true;
}

bool DropFileTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // A drag that names no local file is refused at once.
        if (droppedPaths(enter->mimeData()).isEmpty())
            enter->ignore();
        else
            accept(enter);
        return true;
    }
    case QEvent::DragMove:
        accept(static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto *dropEvent = static_cast<QDropEvent *>(event);
        QByteArrayList paths = droppedPaths(dropEvent->mimeData());
        // accepting_ and the keys may have changed since the last move, so the effect is settled
        // again before the paths are given out.
        if (paths.isEmpty() || !accept(dropEvent)) {
            dropEvent->ignore();
            return true;
        }
        Q_EMIT drop(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
