#include "rename/renamejournal.h"

#include "fs/filemovecalls.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Reasons beyond errno's, numbered past its values.
constexpr int kNotRegular = 1 << 20;
constexpr int kNotOwn = kNotRegular + 1;

// Takes an errno value or one of the two codes above. ELOOP is what open() gives for a link under
// O_NOFOLLOW. An error of 0, where nothing set errno, is told as EIO, since its own text would
// speak of success.
QString reason(int error)
{
    switch (error) {
    case ELOOP:
        return QCoreApplication::translate("RenameJournal", "it is a symbolic link");
    case kNotRegular:
        return QCoreApplication::translate("RenameJournal", "it is not a regular file");
    case kNotOwn:
        return QCoreApplication::translate("RenameJournal", "it belongs to another user");
    default:
        return QString::fromLocal8Bit(strerror(error ? error : EIO));
    }
}

// Returns false in every case, so a caller can set the text and leave in one statement; error may
// be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Never follows a link and never waits on a FIFO; takes only a regular file of the user's own.
int openOwnFile(int folder, const QByteArray &name, int flags, int *error)
{
    const int fd =
        ::openat(folder, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        *error = S_ISREG(info.st_mode) ? kNotOwn : kNotRegular;
        ::close(fd);
        return -1;
    }
    return fd;
}

// The journal's bytes, mapped: a look at the record headers reads no more than their pages.
class Mapping final
{
    Q_DISABLE_COPY_MOVE(Mapping)

public:
    explicit Mapping(int fd)
    {
        struct stat info;
        if (fstat(fd, &info) != 0) {
            error_ = errno;
            return;
        }
        size_ = qsizetype(info.st_size);
        // mmap refuses a length of 0, so an empty journal ends here with an empty view and no
        // error.
        if (size_ == 0)
            return;
        void *data = mmap(nullptr, size_t(size_), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            error_ = errno;
            size_ = 0;
            return;
        }
        data_ = data;
    }
    ~Mapping()
    {
        if (data_)
            munmap(data_, size_t(size_));
    }

    int error() const { return error_; }
    QByteArrayView bytes() const
    {
        return data_ ? QByteArrayView(static_cast<const char *>(data_), size_) : QByteArrayView();
    }

private:
    void *data_ = nullptr;
    qsizetype size_ = 0;
    int error_ = 0;
};

// write() may take just part of the bytes: if it takes 60 of 100, the next turn starts at byte 60.
// A return of 0 sets no errno, so ENOSPC is put there for the caller to report.
bool writeAll(int fd, QByteArrayView bytes)
{
    const FileMoveCalls &calls = fileMoveCalls();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray folderOf(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absolutePath());
}

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).fileName());
}

// The journal's folder when nothing holds it open: false where it is not there at all.
bool openFolder(const QString &path, OwnedFolder &folder, QString *problem)
{
    PathRefusal why;
    folder = OwnedFolder::open(folderOf(path), false, &why);
    if (!folder.isOpen() && problem)
        *problem = why.text();
    return folder.isOpen() || (!why.missing() && why.error != ENOTDIR);
}

// Opens the journal for one call when it is not open already, and closes it afterwards.
class OpenForCall final
{
    Q_DISABLE_COPY_MOVE(OpenForCall)

public:
    OpenForCall(RenameJournal &journal, QString *error)
        : journal_(journal)
        , opened_(!journal.isOpen())
    {
        // With no wait function, open() blocks until the lock is free.
        if (opened_)
            ready_ = journal.open({}, error) == RenameJournal::Opened::Ready;
    }
    ~OpenForCall()
    {
        // A journal that the caller opened stays open, so one lock can span beginBatch(), the
        // moves and finishBatch() without another run getting in between.
        if (opened_)
            journal_.close();
    }
    bool ready() const { return !opened_ || ready_; }

private:
    RenameJournal &journal_;
    bool opened_;
    bool ready_ = false;
};

} // namespace

RenameJournal::RenameJournal(QString path, Limits limits)
    : path_(std::move(path))
    , limits_(limits)
{}

RenameJournal::~RenameJournal()
{
    close();
}

QString RenameJournal::defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is treated like an unset one; otherwise the journal's place would
    // depend on the working directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + u"/.local/state"_s;
    // A program at /usr/bin/abc gets abc.journal; the fixed name serves when the link cannot be
    // read.
    const QString program = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    const QString name = program.isEmpty() ? u"vellmark"_s : QFileInfo(program).fileName();
    return state + u"/Orbenfeld/"_s + name + u".journal"_s;
}

// Random: two processes that rename at once never share an id, and the journal tells which
// batch came last by its order, not by its ids.
quint64 RenameJournal::newBatchId()
{
    quint64 id = 0;
    // 0 is drawn again because Latest::damagedId uses it for an id that is lost. The shift leaves
    // 63 random bits.
    while (id == 0)
        id = QRandomGenerator::system()->generate64() >> 1;
    return id;
}

int RenameJournal::openJournal(int folder, int flags, QString *error) const
{
    int why = 0;
    const int fd = openOwnFile(folder, nameOf(path_), flags, &why);
    if (fd < 0 && error)
        *error = reason(why);
    if (fd < 0)
        errno = why;
    return fd;
}

RenameJournal::Opened RenameJournal::open(const WaitFunction &whileWaiting, QString *error)
{
    if (isOpen())
        return Opened::Ready;
    const QString folder = QFileInfo(path_).absolutePath();
    PathRefusal refused;
    folder_ = OwnedFolder::open(QFile::encodeName(folder), true, &refused);
    if (!folder_.isOpen()) {
        fail(error,
             refused.kind == PathRefusal::Failed
                 ? QCoreApplication::translate("RenameJournal", "the folder %1 cannot be created")
                       .arg(folder)
                 : refused.text());
        return Opened::Failed;
    }
    int why = 0;
    lockFd_ = openOwnFile(folder_.fd(), nameOf(lockPath()), O_RDWR | O_CREAT, &why);
    if (lockFd_ < 0) {
        fail(error, QCoreApplication::translate("RenameJournal", "its lock file %1: %2")
                        .arg(lockPath(), reason(why)));
        close();
        return Opened::Failed;
    }
    if (!lock(whileWaiting)) {
        close();
        return Opened::Cancelled;
    }
    // Opened only under the lock, before any folder of a batch: no number of folders can leave
    // the journal without a file handle.
    aside_ = {};
    cutPlan_ = false;
    fd_ = openJournal(folder_.fd(), O_RDWR | O_APPEND | O_CREAT, error);
    if (fd_ < 0 || !repair(error)) {
        close();
        return Opened::Failed;
    }
    return Opened::Ready;
}

// Every byte is checked before anything is appended: a record cut short at the end by a crash is
// cut off, anything else that does not check moves the journal aside.
bool RenameJournal::repair(QString *error)
{
    const Mapping mapped(fd_);
    if (mapped.error() != 0)
        return fail(error, reason(mapped.error()));
    const journal::Health health = journal::health(mapped.bytes());
    switch (health.kind) {
    case journal::Health::Sound:
        soundEnd_ = mapped.bytes().size();
        return true;
    case journal::Health::Torn:
        // Should the cut fail, the next append tries again.
        soundEnd_ = health.tornAt;
        cutPlan_ = health.planCutShort;
        fileMoveCalls().ftruncate(fd_, health.tornAt);
        return true;
    case journal::Health::Damaged:
        break;
    }
    if (moveAside(mapped.bytes(), health, error))
        return true;
    if (error) {
        *error = QCoreApplication::translate("RenameJournal",
                                             "it is damaged (%1) and cannot be moved aside: %2")
                     .arg(health.problem, *error);
    }
    return false;
}

namespace {

// A file of a name no other file has in the folder, written whole and synced; false with errno
// set where it cannot be.
bool writeNewFile(int folder, const QByteArray &name, QByteArrayView bytes)
{
    const FileMoveCalls &calls = fileMoveCalls();
    const int fd =
        calls.openat(folder, name.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && calls.fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : saved;
        calls.unlinkat(folder, name.constData(), 0);
        return false;
    }
    return true;
}

} // namespace

// The damaged bytes go to a copy of their own beside the journal first; then the new journal,
// written and synced under a name of its own, takes the journal's place in one step. A crash on
// the way leaves the damaged journal in place, to be moved aside again: no step loses a batch.
bool RenameJournal::moveAside(QByteArrayView file, const journal::Health &health, QString *error)
{
    const journal::Salvage salvage = journal::salvaged(file);
    const FileMoveCalls &calls = fileMoveCalls();
    const int folder = folder_.fd();
    const QByteArray target = nameOf(path_);
    const QByteArray stem =
        target + ".damaged-" + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s).toUtf8();
    QByteArray aside;
    for (int n = 1; aside.isEmpty(); ++n) {
        const QByteArray name = n == 1 ? stem : stem + '-' + QByteArray::number(n);
        if (writeNewFile(folder, name, file))
            aside = name;
        else if (errno != EEXIST || n >= 100)
            return fail(error, reason(errno));
    }
    const QByteArray temporary = target + ".new-" + QByteArray::number(getpid()) + '-' +
                                 QByteArray::number(QRandomGenerator::global()->generate(), 36);
    if (!writeNewFile(folder, temporary, salvage.file))
        return fail(error, reason(errno));
    if (calls.renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        const int saved = errno;
        calls.unlinkat(folder, temporary.constData(), 0);
        return fail(error, reason(saved));
    }
    calls.fsync(folder);
    ::close(fd_);
    fd_ = openJournal(folder, O_RDWR | O_APPEND, error);
    soundEnd_ = salvage.file.size();
    aside_ = {QFileInfo(path_).absolutePath() + u'/' + QFile::decodeName(aside), health.problem,
              health.damagedId, salvage.batches, salvage.newestInDoubt};
    return fd_ >= 0;
}

// The folder first, so a run that deleted or replaced the lock file still shuts the next one out;
// then the lock file, which older versions lock alone. Where the folder cannot be locked (NFS
// wants a handle open for writing), the lock file alone.
bool RenameJournal::lock(const WaitFunction &whileWaiting)
{
    for (const int fd : {folder_.fd(), lockFd_}) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            continue;
        if (fd == folder_.fd() && errno != EWOULDBLOCK && errno != EINTR)
            continue;
        for (;;) {
            if (!whileWaiting) {
                while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
                }
                break;
            }
            if (!whileWaiting())
                return false;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
        }
    }
    return true;
}

void RenameJournal::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (lockFd_ >= 0)
        ::close(lockFd_); // and with it its lock
    fd_ = lockFd_ = -1;
    folder_ = OwnedFolder(); // and the folder's
}

// A record that cannot be written whole is cut off again, so nothing half written stays. Whatever
// follows the records that checked (a record cut short, or a write of ours whose cut failed) goes
// first: records behind it could never be found.
bool RenameJournal::append(QByteArrayView record, bool sync, QString *error)
{
    const FileMoveCalls &calls = fileMoveCalls();
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return fail(error, reason(errno));
    off_t end = info.st_size;
    if (end > soundEnd_) {
        if (calls.ftruncate(fd_, soundEnd_) != 0)
            return fail(error, reason(errno));
        end = soundEnd_;
    }
    const bool fresh = end == 0;
    bool written = (!fresh || writeAll(fd_, journal::fileMagic)) && writeAll(fd_, record);
    if (written && sync && calls.fsync(fd_) != 0)
        written = false;
    if (!written) {
        const int saved = errno;
        calls.ftruncate(fd_, end);
        return fail(error, reason(saved));
    }
    soundEnd_ = end + (fresh ? journal::fileMagic.size() : 0) + record.size();
    if (fresh && sync)
        calls.fsync(folder_.fd());
    return true;
}

// The last batches go to a new file of a name no one else has, which takes the journal's place.
bool RenameJournal::trimIfDue(QString *error)
{
    const Mapping mapped(fd_);
    const QByteArrayView file = mapped.bytes();
    if (mapped.error() != 0)
        return fail(error, reason(mapped.error()));
    if (file.size() <= limits_.trimBytes && journal::batchCount(file) <= limits_.trimBatches)
        return true;
    // Room for the batch about to be written.
    const QByteArray kept =
        journal::compacted(file, qMax(limits_.keptBatches - 1, 1), limits_.keptBytes);

    const FileMoveCalls &calls = fileMoveCalls();
    const int folder = folder_.fd();
    const QByteArray target = nameOf(path_);
    const QByteArray temporary = target + ".new-" + QByteArray::number(getpid()) + '-' +
                                 QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd =
        ::openat(folder, temporary.constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(error, reason(errno));
    bool written = writeAll(fd, kept) && calls.fsync(fd) == 0;
    int saved = errno;
    written = ::close(fd) == 0 && written;
    if (written && calls.renameat(folder, temporary.constData(), folder, target.constData()) == 0) {
        calls.fsync(folder);
        ::close(fd_);
        fd_ = openJournal(folder, O_RDWR | O_APPEND, error);
        soundEnd_ = kept.size();
        return fd_ >= 0;
    }
    saved = written ? errno : saved;
    calls.unlinkat(folder, temporary.constData(), 0);
    return fail(error, reason(saved));
}

bool RenameJournal::beginBatch(const JournalBatch &batch, QString *error)
{
    const OpenForCall open(*this, error);
    if (!open.ready() || !isOpen())
        return false;
    // A journal that cannot be trimmed is still appended to.
    trimIfDue(nullptr);
    if (!isOpen() && open.ready())
        return fail(error, reason(errno));
    return append(journal::planRecord(batch), true, error);
}

bool RenameJournal::finishBatch(quint64 id, const std::vector<bool> &done, QString *error)
{
    const OpenForCall open(*this, error);
    return open.ready() && append(journal::doneRecord(id, done), false, error);
}

bool RenameJournal::beginUndo(quint64 id, QString *error)
{
    const OpenForCall open(*this, error);
    return open.ready() &&
           append(journal::undoBeginRecord(id, QDateTime::currentMSecsSinceEpoch()), false, error);
}

bool RenameJournal::renewFolder(quint64 id, const journal::FolderRenewal &renewal, QString *error)
{
    const OpenForCall open(*this, error);
    return open.ready() && append(journal::folderRenewRecord(id, renewal), true, error);
}

// Not flushed either: when it is lost, the next Undo finds the files back already.
bool RenameJournal::markSettled(quint64 id, const std::vector<bool> &settled, QString *error)
{
    const OpenForCall open(*this, error);
    return open.ready() && append(journal::settledRecord(id, settled), false, error);
}

RenameJournal::Latest RenameJournal::lastBatch()
{
    Latest latest;
    QString error;
    int fd = fd_;
    int own = -1;
    if (fd < 0) {
        OwnedFolder folder;
        if (!openFolder(path_, folder, &latest.problem)) {
            latest.problem.clear();
            return latest;
        }
        if (!folder.isOpen()) {
            latest.kind = Latest::Unreadable;
            return latest;
        }
        own = fd = openJournal(folder.fd(), O_RDONLY, &error);
        if (fd < 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                latest.kind = Latest::Unreadable;
                latest.problem = error;
            }
            return latest;
        }
    }
    const Mapping mapped(fd);
    if (own >= 0)
        ::close(own);
    if (mapped.error() != 0) {
        latest.kind = Latest::Unreadable;
        latest.problem = reason(mapped.error());
        return latest;
    }
    journal::Contents contents = journal::read(mapped.bytes());
    latest.kind = contents.kind == journal::Contents::Ready     ? Latest::Ready
                  : contents.kind == journal::Contents::Damaged ? Latest::Damaged
                                                                : Latest::Nothing;
    latest.batch = std::move(contents.batch);
    latest.damagedId = contents.damagedId;
    latest.problem = std::move(contents.problem);
    latest.planCutShort = contents.planCutShort || (fd_ >= 0 && cutPlan_);
    return latest;
}

bool RenameJournal::hasBatchToUndo() const
{
    OwnedFolder folder;
    if (!openFolder(path_, folder, nullptr))
        return false;
    if (!folder.isOpen())
        return true; // Undo says why the journal cannot be read
    // While another run holds a lock, it may be about to leave a batch; Undo waits for it.
    if (flock(folder.fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return true;
    flock(folder.fd(), LOCK_UN);
    int why = 0;
    const int lock = openOwnFile(folder.fd(), nameOf(lockPath()), O_RDONLY, &why);
    if (lock >= 0 && flock(lock, LOCK_SH | LOCK_NB) != 0) {
        ::close(lock);
        return true;
    }
    const int fd = openJournal(folder.fd(), O_RDONLY, nullptr);
    const int error = errno;
    bool has = fd < 0 ? error != ENOENT && error != ENOTDIR : false;
    if (fd >= 0) {
        const Mapping mapped(fd);
        has = mapped.error() != 0 || journal::hasBatchToUndo(mapped.bytes());
        ::close(fd);
    }
    if (lock >= 0)
        ::close(lock);
    return has;
}
