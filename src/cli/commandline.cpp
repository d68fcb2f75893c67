#include "cli/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Arguments that are no options reach the parser as stand-ins that carry their place in argv,
// so their bytes are taken from argv and not from the decoded text, which loses names that are
// not valid UTF-8. No decoded argument starts with this private-use character and a dash.
constexpr char16_t kStandIn = u'\uE000';

struct Options
{
    QCommandLineParser parser;
    QCommandLineOption preview{u"preview"_s, u"Print what Rename would do; change nothing."_s};
    QCommandLineOption rename{u"rename"_s, u"Rename the files to their proposed names."_s};
    QCommandLineOption undo{u"undo"_s, u"Undo the last batch not yet undone."_s};
    QCommandLineOption null{u"null"_s, u"End each record with NUL instead of a newline."_s};
    QCommandLineOption settings{u"settings"_s,
                                u"Read the rename settings from FILE instead of the window's "
                                u"settings file."_s,
                                u"FILE"_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Show the version."_s};
    // Qt's own options for the window (those of the application object, the platform plugins
    // and X11), left to the application object: a session manager restarts the program with
    // -session, a user may start it with -style or -geometry. Each with or without its value.
    QList<QCommandLineOption> windowSystem{
        QCommandLineOption(u"platform"_s, QString(), u"name"_s),
        QCommandLineOption(u"platformpluginpath"_s, QString(), u"path"_s),
        QCommandLineOption(u"platformtheme"_s, QString(), u"name"_s),
        QCommandLineOption(u"plugin"_s, QString(), u"name"_s),
        QCommandLineOption(u"display"_s, QString(), u"name"_s),
        QCommandLineOption(u"geometry"_s, QString(), u"geometry"_s),
        QCommandLineOption(u"name"_s, QString(), u"name"_s),
        QCommandLineOption(u"title"_s, QString(), u"title"_s),
        QCommandLineOption(u"visual"_s, QString(), u"visual"_s),
        QCommandLineOption(u"session"_s, QString(), u"id"_s),
        QCommandLineOption(u"style"_s, QString(), u"name"_s),
        QCommandLineOption(u"stylesheet"_s, QString(), u"file"_s),
        QCommandLineOption(u"qwindowgeometry"_s, QString(), u"geometry"_s),
        QCommandLineOption(u"qwindowicon"_s, QString(), u"icon"_s),
        QCommandLineOption(u"qwindowtitle"_s, QString(), u"title"_s),
        QCommandLineOption(u"qmljsdebugger"_s, QString(), u"port"_s),
        QCommandLineOption(u"dialogs"_s, QString(), u"kind"_s),
        QCommandLineOption(u"fontengine"_s, QString(), u"name"_s),
        QCommandLineOption(u"reverse"_s, QString()),
        QCommandLineOption(u"widgetcount"_s, QString()),
        QCommandLineOption(u"sync"_s, QString()),
        QCommandLineOption(u"cmap"_s, QString()),
        QCommandLineOption(u"nograb"_s, QString()),
        QCommandLineOption(u"dograb"_s, QString()),
    };

    Options()
    {
        parser.setApplicationDescription(
            u"Tidies the names of music files. Without a mode the window opens: files join its "
            u"list, folders are searched for the file masks.\n\n"
            u"Output of --preview: one record per file, STATE<TAB>PATH<TAB>PROPOSAL, STATE being "
            u"rename, unchanged, duplicate, taken, unusable or missing. --rename and --undo "
            u"write renamed, unchanged or failed: REASON. A summary goes to standard error.\n"
            u"Exit codes: 0 all well, 1 some rows with a problem or not renamed, 2 bad usage."_s);
        // "-platform xcb" as Qt's own programs take it; short options are not bundled.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({preview, rename, undo, null, settings, help, version});
        for (QCommandLineOption &option : windowSystem) {
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        parser.addPositionalArgument(u"PATH"_s, u"Files and folders."_s, u"[PATH...]"_s);
    }
};

} // namespace

QString CommandLine::helpText()
{
    // The parser names the program by its whole path; the program's name is enough.
    QString text = Options().parser.helpText();
    const qsizetype options = text.indexOf(u" [options]"_s);
    if (text.startsWith(u"Usage: "_s) && options > 0)
        text.replace(7, options - 7, QCoreApplication::applicationName());
    return text;
}

CommandLine CommandLine::parse(int argc, const char *const *argv)
{
    QStringList arguments{argc > 0 ? QString::fromLocal8Bit(argv[0]) : u"vellmark"_s};
    QHash<QString, QByteArray> standIns;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (!optionsEnded && bytes.startsWith('-')) {
            optionsEnded = bytes == "--";
            arguments << QString::fromLocal8Bit(bytes);
            continue;
        }
        const QString standIn = QString(kStandIn) + QString::number(i);
        standIns.insert(standIn, bytes);
        arguments << standIn;
    }

    Options options;
    QCommandLineParser &parser = options.parser;
    CommandLine command;
    const auto badUsage = [](const QString &error) {
        CommandLine bad;
        bad.mode = BadUsage;
        bad.error = error;
        return bad;
    };
    if (!parser.parse(arguments))
        return badUsage(parser.errorText());
    const auto bytesOf = [&](const QString &argument) {
        return standIns.value(argument, argument.toLocal8Bit());
    };

    if (parser.isSet(options.help))
        command.mode = Help;
    else if (parser.isSet(options.version))
        command.mode = Version;
    if (command.mode != Window)
        return command;

    const QList<std::pair<const QCommandLineOption *, Mode>> modes{
        {&options.preview, Preview}, {&options.rename, Rename}, {&options.undo, Undo}};
    QStringList chosen;
    for (const auto &[option, mode] : modes) {
        if (parser.isSet(*option)) {
            command.mode = mode;
            chosen << u"--"_s + option->names().constFirst();
        }
    }
    if (chosen.size() > 1)
        return badUsage(u"Choose one of %1."_s.arg(chosen.join(u", "_s)));

    command.nullTerminated = parser.isSet(options.null);
    if (parser.isSet(options.settings))
        command.settingsFile = QString::fromLocal8Bit(bytesOf(parser.value(options.settings)));
    for (const QString &path : parser.positionalArguments())
        command.paths << bytesOf(path);

    switch (command.mode) {
    case Window:
        if (command.nullTerminated || parser.isSet(options.settings))
            return badUsage(u"--null and --settings go with --preview or --rename."_s);
        break;
    case Preview:
    case Rename:
        if (command.paths.isEmpty())
            return badUsage(u"%1 needs at least one PATH."_s.arg(chosen.constFirst()));
        break;
    case Undo:
        if (!command.paths.isEmpty() || parser.isSet(options.settings))
            return badUsage(u"--undo takes no PATH and no --settings."_s);
        break;
    default:
        break;
    }
    return command;
}
