#pragma once

#include <QByteArrayList>
#include <QObject>

class QAbstractScrollArea;
class QDropEvent;

// Takes files and folders dropped from a file manager onto one list. The paths arrive with their
// exact bytes, in the source's order. The effect is a copy, or a link with Ctrl+Shift held; it is
// never a move, so the source never deletes what was dragged.
class DropFileTarget final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropFileTarget)

public:
    // Serves target's viewport; target keeps its own handling of everything else.
    explicit DropFileTarget(QAbstractScrollArea *target, QObject *parent = nullptr);

    // The effect for a drag that the source allows possible effects for, or IgnoreAction when
    // it allows neither a copy nor a link.
    static Qt::DropAction dropAction(Qt::DropActions possible, Qt::KeyboardModifiers keys);
    // While it does not accept (a Rename or an Undo holds the list), every drag is refused.
    void setAccepting(bool accepting) { accepting_ = accepting; }

Q_SIGNALS:
    void drop(const QByteArrayList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool accept(QDropEvent *event);

    bool accepting_ = true;
};
