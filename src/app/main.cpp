#include "app/windowprogram.h"
#include "cli/commandline.h"
#include "cli/headlessrun.h"
#include "startup/locations.h"
#include "startup/memoryreuse.h"
#include "startup/processlimits.h"
#include "startup/translations.h"
#include "tags/taghelper.h"
#include "tags/tagprotocol.h"
#include "tags/tagreaders.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

using namespace Qt::StringLiterals;

// An internal error ends the program with a message and exit status 3, never an abort; in the
// window, an error inside an event handler is shown by the application and the program goes on.
int main(int argc, char *argv[])
{
    // Before every start-up step: a tag helper writes nothing and sets up nothing of the program.
    if (argc == 2 && std::strcmp(argv[1], TagProtocol::helperOption) == 0)
        return runTagHelper();
    try {
        setUpProcessLimits();
        reuseFreedMemory();
        const CommandLine command = CommandLine::parse(argc, argv);
        // Settles the settings file and, for the window, writes the registry entry while the
        // title is still the one formed from the program file's name. The command line changes
        // nothing it does not name: no settings folder, no registry entry.
        initLocations(command.headless() ? StartupWrites::Nothing : StartupWrites::Window);

        // The modes run over ssh too: no display, no platform plugin.
        if (command.headless()) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationVersion(QStringLiteral(VELLMARK_VERSION));
            installTranslations();
            // Parsed again, now that its help and its errors can be in the user's language.
            return runHeadless(CommandLine::parse(argc, argv), stdout, stderr,
                               TagReaders::ownProgram());
        }
        return runWindows(argc, argv, command.paths);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vellmark: %s\n",
                     qPrintable(QCoreApplication::translate("main", "internal error: %1")
                                    .arg(QString::fromLocal8Bit(error.what()))));
    } catch (...) {
        std::fprintf(stderr, "vellmark: %s\n",
                     qPrintable(QCoreApplication::translate("main", "internal error")));
    }
    return 3;
}
