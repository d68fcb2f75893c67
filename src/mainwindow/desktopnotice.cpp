/*
 * Sends a desktop notification when a search, Rename or Undo that lasted long enough ends while
 * the window is not in front. follow() keeps a clock for each kind of work: a valid clock means it
 * is running, and the call that reports the end reads and clears it. Searches are followed through
 * workChanged, while endBatch() ends whichever batch follow() last noted.
 */
#include "mainwindow/desktopnotice.h"

#include "jobs/listjobs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The window or one of its own, such as the settings window, is in front.
bool inFront(const QWidget *window)
{
    // With no active window in this application the loop does not run, and the answer is false.
    for (const QWidget *active = QApplication::activeWindow(); active;
         active = active->parentWidget()) {
        if (active == window)
            return true;
    }
    return false;
}

} // namespace

DesktopNotice::DesktopNotice(QWidget *window)
    : QObject(window)
    , window_(window)
    , sender_(busSender(QDBusConnection::sessionBus()))
{}

DesktopNotice::Sender DesktopNotice::busSender(const QDBusConnection &bus)
{
    return [bus](const QString &summary, const QString &body) {
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
            u"org.freedesktop.Notifications"_s, u"Notify"_s);
        const QVariantMap hints{{u"desktop-entry"_s, u"vellmark"_s}};
        // The argument types form the D-Bus signature, so 0u must stay unsigned; it replaces no
        // earlier notice, and -1 leaves the duration to the service.
        call << u"Vellmark"_s << 0u << u"vellmark"_s << summary << body << QStringList() << hints
             << -1;
        // Without a notification service there is no answer; nobody waits for one.
        bus.send(call);
    };
}

void DesktopNotice::followSearches(const ListJobs *jobs, std::function<QString()> sums)
{
    // Queued, so that the rows a search has found are in the list by then.
    connect(
        jobs, &ListJobs::workChanged, this,
        [this, jobs, sums = std::move(sums)] {
            // Other work that is no batch prolongs a search already being timed, but does not
            // start the clock by itself.
            const bool searching = jobs->isSearching() || jobs->isJoining();
            follow(Work::Search,
                   searching || (isRunning(Work::Search) && jobs->isWorking() && !jobs->batch()),
                   sums);
        },
        Qt::QueuedConnection);
}

void DesktopNotice::follow(Work work, bool running, const std::function<QString()> &body)
{
    QElapsedTimer &clock = started_[size_t(work)];
    if (running) {
        // Repeated reports of running keep the first start time.
        if (!clock.isValid())
            clock.start();
        if (work != Work::Search)
            batch_ = work;
        return;
    }
    if (!clock.isValid())
        return;
    const bool took_long = clock.elapsed() >= after_.count();
    // Cleared before the checks, so that the next run is timed from its own start even if this one
    // gives no notice.
    clock.invalidate();
    if (!took_long || inFront(window_))
        return;
    const QString text = body ? body() : QString();
    switch (work) {
    case Work::Search:
        sender_(tr("The search has ended"), text);
        break;
    case Work::Rename:
        sender_(tr("Rename has ended"), text);
        break;
    case Work::Undo:
        sender_(tr("Undo Rename has ended"), text);
        break;
    }
}

void DesktopNotice::endBatch(const QString &body)
{
    if (!batch_)
        return;
    const Work work = *batch_;
    batch_.reset();
    follow(work, false, [&body] { return body; });
}
