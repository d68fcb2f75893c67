#include "app/windowlinks.h"

#include "mainwindow/vellmarkmainform.h"
#include "settingswindow/settingsform.h"

#include <QScreen>

namespace {

constexpr int kGap = 8;

// Right of the anchor where the window fits on the screen, else left of it, else as far right
// as the screen allows; the tops line up.
QPoint besidePosition(const QRect &anchor, const QSize &frame, const QRect &screen)
{
    int left = anchor.right() + 1 + kGap;
    if (left + frame.width() > screen.right() + 1) {
        const int leftOfAnchor = anchor.left() - kGap - frame.width();
        left = leftOfAnchor >= screen.left()
                   ? leftOfAnchor
                   : qMax(screen.left(), screen.right() + 1 - frame.width());
    }
    const int top = qBound(screen.top(), anchor.top(),
                           qMax(screen.top(), screen.bottom() + 1 - frame.height()));
    return {left, top};
}

} // namespace

void showBeside(QWidget *window, const QWidget *anchor)
{
    // Placed once: after that the window stays where the user put it.
    if (!window->property("placedBeside").toBool() && anchor->isVisible()) {
        window->setProperty("placedBeside", true);
        // Before the first show the frame is unknown; the main window's frame is a fair guess.
        const QSize frameExtra = anchor->frameGeometry().size() - anchor->geometry().size();
        const QRect screen = anchor->screen()->availableGeometry();
        const QPoint corner =
            besidePosition(anchor->frameGeometry(), window->size() + frameExtra, screen);
        window->move(corner);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void connectWindows(Tvellmarkmainform &mainform, Tsettingsform &settingsform)
{
    mainform.setSettingsSource(&settingsform.renameSettings());
    QObject::connect(&mainform, &Tvellmarkmainform::settingsRequested, &settingsform,
                     [&] { showBeside(&settingsform, &mainform); });
    QObject::connect(&settingsform, &Tsettingsform::opened, &mainform,
                     &Tvellmarkmainform::beginPreview);
    QObject::connect(&settingsform, &Tsettingsform::previewed, &mainform,
                     &Tvellmarkmainform::previewProposals);
    QObject::connect(&settingsform, &Tsettingsform::applied, &mainform,
                     &Tvellmarkmainform::rebuildProposals);
    QObject::connect(&settingsform, &Tsettingsform::dismissed, &mainform,
                     &Tvellmarkmainform::endPreview);
}
