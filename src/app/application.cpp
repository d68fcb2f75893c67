/*
 * Wraps Qt's event delivery in a catch for std::exception. Both reportError overloads end in one
 * modal box, so the caller waits until the user closes it.
 */
#include "app/application.h"

#include <QMessageBox>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportError(error);
    }
    // Reached only after a caught exception: the event then counts as not handled.
    return false;
}

void Application::reportError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationName(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

void Application::reportError(const std::exception &error)
{
    reportError(QString::fromUtf8(error.what()));
}
