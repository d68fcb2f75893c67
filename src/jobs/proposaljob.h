#pragma once

#include "rows/pairstore.h"
#include "rules/pathproposal.h"
#include "rules/renamesettings.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class JobRunner;
class TagReaders;
template<typename T>
class QFutureWatcher;

// How the proposals of the listed files came about, by path, for their tool tips.
using ProposalNotes = QHash<QByteArray, ProposalNote>;

// Whether proposals under a and b are the same for every name; the masks do not count.
bool sameRules(const RenameSettings &a, const RenameSettings &b);
// Proposals that read the files' tags or run a regular expression: long enough on a long list to
// be made off the owner's thread, and to be told about.
bool slowRules(const RenameSettings &rules);

// Proposals for many rows, made off the owner's thread. A job makes one set at a time: start()
// again stops the set under way, which is never reported, so the newest settings win.
class ProposalJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProposalJob)

public:
    struct Result
    {
        PairStore rows;       // as given to start()
        quint64 revision = 0; // of the list the rows were copied from
        RenameSettings rules;
        // One per row. A row that a cancel left unreached keeps its name, with a note saying so.
        std::vector<QString> proposals;
        std::vector<ProposalNote> notes;
        bool complete = false;
        std::exception_ptr failure; // the proposals could not be made; nothing else holds

        // The notes of the rows that have one.
        ProposalNotes notesByPath() const;
    };

    explicit ProposalJob(JobRunner &runner, QObject *parent = nullptr);
    ~ProposalJob() override;

    // threads: how many proposals are made at once.
    void start(PairStore rows, quint64 revision, const RenameSettings &rules, int threads,
               std::shared_ptr<TagReaders> tags);
    // The set under way stops soon and is reported, the rows not reached keeping their names.
    void cancel();
    // The set under way stops soon and is never reported.
    void stop();
    // Making proposals.
    bool isRunning() const;
    // From start() until the result has been taken or the set stopped.
    bool isPending() const { return run_ != nullptr; }
    qint64 done() const;
    qint64 total() const;
    bool readsTags() const;
    // Once finished() has been emitted.
    Result takeResult();

Q_SIGNALS:
    void finished();

private:
    struct Run;
    JobRunner &runner_;
    std::shared_ptr<Run> run_;
    QFutureWatcher<void> *watcher_ = nullptr;
};
