#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class ListJobs;
class QDBusConnection;
class QWidget;

// Tells the desktop (org.freedesktop.Notifications on the session bus) that a search, a Rename or
// an Undo that took long has ended while the window was in the background.
class DesktopNotice final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotice)

public:
    enum class Work
    {
        Search,
        Rename,
        Undo
    };
    using Sender = std::function<void(const QString &summary, const QString &body)>;

    explicit DesktopNotice(QWidget *window);

    // Ten seconds; tests shorten it.
    void setAfter(std::chrono::milliseconds after) { after_ = after; }
    // Where the desktop is told: busSender(session bus) unless a test puts in its own.
    void setSender(Sender sender) { sender_ = std::move(sender); }
    // Sends Notify to the notifications service on bus, without waiting for an answer.
    static Sender busSender(const QDBusConnection &bus);

    // work starts or ends; body says what it came to, asked for only when it is told.
    void follow(Work work, bool running, const std::function<QString()> &body = {});
    // Each search of jobs, with the check of the rows it found; sums says what it came to.
    void followSearches(const ListJobs *jobs, std::function<QString()> sums);
    bool isRunning(Work work) const { return started_[size_t(work)].isValid(); }
    // The Rename or Undo under way has ended.
    void endBatch(const QString &body);

private:
    QWidget *window_;
    std::chrono::milliseconds after_{10'000};
    Sender sender_;
    std::array<QElapsedTimer, 3> started_;
    std::optional<Work> batch_;
};
