#include "app/application.h"
#include "mainwindow/vellmarkmainform.h"
#include "settingswindow/settingsform.h"
#include "startup/locations.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Settles the settings file and writes the registry entry while the title is still the
    // one formed from the program file's name.
    initLocations();

    Application app(argc, argv);
    // Every top-level window already gets a task-bar entry of its own on Linux desktops.
    Application::setApplicationName(u"Vellmark"_s);

    Tvellmarkmainform vellmarkmainform;
    Tsettingsform settingsform(&vellmarkmainform);
    vellmarkmainform.setSettingsForm(&settingsform);
    Application::guarded([&] { settingsform.FormCreate(); });

    vellmarkmainform.show();
    return app.exec();
}
