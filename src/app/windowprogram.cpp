#include "app/windowprogram.h"

#include "app/application.h"
#include "app/windowlinks.h"
#include "app/windowmemory.h"
#include "mainwindow/vellmarkmainform.h"
#include "settingswindow/settingsform.h"
#include "startup/translations.h"
#include "tags/tagreaders.h"

#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

int runWindows(int &argc, char **argv, const QByteArrayList &paths)
{
    Application app(argc, argv);
    installTranslations();
    // Every top-level window already gets a task-bar entry of its own on Linux desktops.
    Application::setApplicationName(u"Vellmark"_s);
    Application::setWindowIcon(QIcon(u":/icons/vellmark.svg"_s));
    Application::setDesktopFileName(u"vellmark"_s);

    Tvellmarkmainform vellmarkmainform;
    vellmarkmainform.setTagHelper(TagReaders::ownProgram());
    Tsettingsform settingsform(&vellmarkmainform);
    connectWindows(vellmarkmainform, settingsform);
    Application::guarded([&] { settingsform.FormCreate(); });
    WindowMemory memory(vellmarkmainform, settingsform, WindowMemory::defaultPath());
    memory.restore();

    vellmarkmainform.show();
    if (!paths.isEmpty()) {
        // Once the window is up, so that a long search shows its progress.
        QTimer::singleShot(0, &vellmarkmainform,
                           [&vellmarkmainform, paths] { vellmarkmainform.openPaths(paths); });
    }
    const int status = app.exec();
    memory.save();
    return status;
}
