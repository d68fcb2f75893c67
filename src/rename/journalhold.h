#pragma once

#include "rename/renamejournal.h"

#include <QString>

// The journal and its lock for one Rename or Undo, taken before any folder is opened: opened here
// unless the caller holds it already, and closed again when this goes.
class JournalHold final
{
    Q_DISABLE_COPY_MOVE(JournalHold)

public:
    // With wanted false (or no journal) nothing is opened.
    JournalHold(RenameJournal *journal, bool wanted,
                const RenameJournal::WaitFunction &whileWaiting, QString *error)
        : journal_(journal)
        , openedHere_(journal && wanted && !journal->isOpen())
    {
        if (openedHere_)
            opened_ = journal->open(whileWaiting, error);
    }
    ~JournalHold()
    {
        if (openedHere_)
            journal_->close();
    }

    // Ready also where the caller held it, or nothing was to be opened.
    RenameJournal::Opened opened() const { return opened_; }
    bool isOpen() const { return journal_ && journal_->isOpen(); }

private:
    RenameJournal *journal_;
    bool openedHere_;
    RenameJournal::Opened opened_ = RenameJournal::Opened::Ready;
};
