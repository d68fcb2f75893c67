#pragma once

#include <QApplication>

#include <exception>
#include <utility>

// Reports an exception that leaves an event handler in a message box captioned with the
// application's name, and lets the program go on.
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static void reportError(const QString &message);
    static void reportError(const std::exception &error);

    // Runs a handler that is called outside the event loop, such as a window's creation handler.
    template<typename Handler>
    static void guarded(Handler &&handler)
    {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception &error) {
            reportError(error);
        }
    }
};
