#pragma once

#include "jobs/proposaljob.h"
#include "rows/pairstore.h"
#include "rules/renamesettings.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class RowChecker;

// What the jobs read of the list they work for and of the active settings, on the thread that
// owns the list: when a job starts, and when its result is about to join.
class ListAccess
{
public:
    // Counts every change of the rows, so a job can tell whether its copy is still current.
    virtual quint64 revision() const = 0;
    virtual qsizetype count() const = 0;
    virtual QByteArray path(int row) const = 0;
    virtual const RenameSettings &rules() const = 0;
    virtual PairStore copyRows() const = 0;
    // How the rows' proposals came about, by path (shared, not copied).
    virtual ProposalNotes copyNotes() const = 0;
    // A checker for another thread that knows what the list's own has read of its folders.
    virtual std::unique_ptr<RowChecker> copyChecker() const = 0;

protected:
    ListAccess() = default;
    ~ListAccess() = default;
    Q_DISABLE_COPY_MOVE(ListAccess)
};
