#include "cli/commandline.h"

#include "rules/renamesettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Arguments that are no options reach the parser as stand-ins that carry their place in argv,
// so their bytes are taken from argv and not from the decoded text, which loses names that are
// not valid UTF-8. No decoded argument starts with this private-use character and a dash.
constexpr char16_t kStandIn = u'\uE000';

// The rules as options. Each overrides the value of the settings file (or the designed one) for
// this run, in this order; a new rule option is one more line here.
struct RuleOption
{
    // Without dashes and in Latin-1, as it is both converted and compared that way.
    const char *name;
    const char *valueName; // nullptr: a switch
    const char *help;      // translated in the context CommandLine
    // choice is the value's place in choices, where the option takes only those.
    void (*apply)(RenameSettings &settings, const QString &value, qsizetype choice);
    // A word's place is the number that apply stores, so reordering the words changes what they
    // mean to the settings: in "none lower upper first title", "upper" is 2.
    const char *choices = nullptr; // the words it takes, separated by spaces; nullptr: any text
};

// The order here is the order in the help and the order in which the rules are applied, whatever
// order the user typed. A switch can only turn its setting on; one that the settings file has on
// cannot be turned off from the command line. The lambdas become plain function pointers, so they
// must not capture anything.
const RuleOption kRuleOptions[] = {
    {"masks", QT_TRANSLATE_NOOP("CommandLine", "MASKS"),
     QT_TRANSLATE_NOOP(
         "CommandLine",
         "Search folders for these file masks, separated by \";\" (\"*.mp3;*.flac\")."),
     [](RenameSettings &s, const QString &value, qsizetype) { s.extensions = value; }},
    {"replace", QT_TRANSLATE_NOOP("CommandLine", "TEXT"),
     QT_TRANSLATE_NOOP("CommandLine", "Replace TEXT by the text of --with, or by nothing."),
     [](RenameSettings &s, const QString &value, qsizetype) { s.ersetze = value; }},
    {"with", QT_TRANSLATE_NOOP("CommandLine", "TEXT"),
     QT_TRANSLATE_NOOP("CommandLine", "The replacement of --replace."),
     [](RenameSettings &s, const QString &value, qsizetype) { s.durch = value; }},
    {"regex", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "The search text is a regular expression; \\0 to \\9 in "
                                      "the replacement stand for the match and its groups."),
     [](RenameSettings &s, const QString &, qsizetype) { s.regex = true; }},
    {"spaces", QT_TRANSLATE_NOOP("CommandLine", "CHARS"),
     QT_TRANSLATE_NOOP("CommandLine", "Turn each of CHARS into a space."),
     [](RenameSettings &s, const QString &value, qsizetype) { s.spaces = value; }},
    {"case", QT_TRANSLATE_NOOP("CommandLine", "CASE"),
     QT_TRANSLATE_NOOP("CommandLine",
                       "Change the letter case: none, lower, upper, first (a capital at the start "
                       "of every run of letters), or title (Title Case: a capital for every word "
                       "but the small ones, words spelled on purpose kept)."),
     [](RenameSettings &s, const QString &, qsizetype choice) { s.choice = qint32(choice); },
     "none lower upper first title"},
    {"every-word", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "With --case title, capitalise the small words too (\"Ace "
                                      "Of Spades\")."),
     [](RenameSettings &s, const QString &, qsizetype) { s.everyword = true; }},
    {"delete-digits", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Delete the digits 0 to 9."),
     [](RenameSettings &s, const QString &, qsizetype) { s.delnumbers = true; }},
    {"word-dashes", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Keep the dashes inside words (\"Jay-Z\") when later "
                                      "dashes are dropped."),
     [](RenameSettings &s, const QString &, qsizetype) { s.worddashes = true; }},
    {"stem-trim", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Trim spaces, underscores and dots before the extension."),
     [](RenameSettings &s, const QString &, qsizetype) { s.stemtrim = true; }},
    {"portable", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Make names that FAT, exFAT, NTFS and SMB take: no \\ : "
                                      "* ? \" < > |, no dot or space at the end, no device name, "
                                      "255 bytes at most."),
     [](RenameSettings &s, const QString &, qsizetype) { s.portable = true; }},
    {"ascii", nullptr,
     QT_TRANSLATE_NOOP("CommandLine", "Spell letters in ASCII (\"Björk\" gives \"Bjork\")."),
     [](RenameSettings &s, const QString &, qsizetype) { s.ascii = true; }},
    {"compose", nullptr,
     QT_TRANSLATE_NOOP("CommandLine",
                       "Put names into NFC first, so accents written as combining marks match."),
     [](RenameSettings &s, const QString &, qsizetype) { s.compose = true; }},
    {"tags", QT_TRANSLATE_NOOP("CommandLine", "PATTERN"),
     QT_TRANSLATE_NOOP("CommandLine",
                       "Make each name from the file's tags by PATTERN (\"%artist% - %title%\")."),
     [](RenameSettings &s, const QString &value, qsizetype) {
         // The pattern alone would not be enough: the option also switches naming by tags on, even
         // if the settings file has it off.
         s.tagnames = true;
         s.tagpattern = value;
     }},
    {"into", QT_TRANSLATE_NOOP("CommandLine", "DIR"),
     QT_TRANSLATE_NOOP("CommandLine",
                       "Move the files into the folders that the \"/\" of the tag pattern names, "
                       "below DIR (\"%artist%/%album%/%track% - %title%\"); never onto another "
                       "disk."),
     [](RenameSettings &s, const QString &value, qsizetype) {
         // The path is made absolute when applyRules() runs, not in parse(), so the working folder
         // must still be the user's at that point. With /srv as working folder "music" becomes
         // "/srv/music", while "~/Music" and an empty value are stored as typed.
         s.organize = true;
         // Relative to the working folder; "~" is left to the music folder's own rule.
         s.organizeroot = value.isEmpty() || value.startsWith(u'~')
                              ? value
                              : QFileInfo(value).absoluteFilePath();
     }},
};

// The pointer leads into the static table, so it stays valid and is not to be deleted; nullptr
// means that no rule has this name.
const RuleOption *ruleOption(const QString &name)
{
    for (const RuleOption &rule : kRuleOptions) {
        if (name == QLatin1StringView(rule.name))
            return &rule;
    }
    return nullptr;
}

// An empty list stands for "any text". parse() then skips its check, and applyRules() gets -1 as
// the place.
QStringList choicesOf(const RuleOption &rule)
{
    return rule.choices ? QString::fromLatin1(rule.choices).split(u' ') : QStringList();
}

// The option names and the record states are an interface and stay as they are; what the help and
// the errors say is in the user's language.
struct Options
{
    // Gives tr() the context CommandLine, the same one the table's QT_TRANSLATE_NOOP marks use;
    // with another context their texts would not be found. The macro ends in private access, hence
    // the public that follows.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    QCommandLineParser parser;
    // These initialisers call tr() as an Options object is built, so the translator has to be
    // installed before that.
    QCommandLineOption preview{u"preview"_s, tr("Print what Rename would do; change nothing.")};
    QCommandLineOption rename{u"rename"_s, tr("Rename the files to their proposed names.")};
    QCommandLineOption undo{u"undo"_s, tr("Undo the last batch not yet undone.")};
    QCommandLineOption fileManagerActions{
        u"add-file-manager-actions"_s,
        tr("Add \u201cTidy Names with Vellmark\u201d to the menus of Thunar and Nautilus, in your "
           "own folders.")};
    QCommandLineOption null{u"null"_s, tr("End each record with NUL instead of a newline.")};
    QCommandLineOption json{
        u"json"_s, tr("Write each record as a JSON object on a line of its own, then the counts.")};
    QCommandLineOption settings{
        u"settings"_s,
        tr("Read the rename settings from FILE instead of the window's settings file."),
        tr("FILE")};
    // Filled by the constructor, one entry per row of kRuleOptions; parse() relies on rules[i]
    // belonging to kRuleOptions[i].
    QList<QCommandLineOption> rules;
    // Help and version are ordinary options here, so parse() looks for them itself and reports
    // them as modes.
    QCommandLineOption help{{u"h"_s, u"help"_s}, tr("Show this help.")};
    QCommandLineOption version{{u"v"_s, u"version"_s}, tr("Show the version.")};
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
            tr("Tidies the names of music files. Without a mode the window opens: files join its "
               "list, folders are searched for the file masks.\n\n"
               "Output of --preview: one record per file, STATE<TAB>PATH<TAB>PROPOSAL, STATE "
               "being rename, unchanged, duplicate, taken, unusable or missing. --rename and "
               "--undo write renamed, unchanged or failed: REASON. A summary goes to standard "
               "error. With --json each record is an object with state, path, proposal and "
               "reason (path_b64 and proposal_b64, in base64, for bytes that are not UTF-8), "
               "and a last object holds the counts.\n"
               "The rule options override the settings file for this run; nothing is saved.\n"
               "Exit codes: 0 all well, 1 some rows with a problem or not renamed, 2 bad usage."));
        // "-platform xcb" as Qt's own programs take it; short options are not bundled.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // The help lists the options in the order they are added.
        parser.addOptions({preview, rename, undo, fileManagerActions, null, json, settings});
        for (const RuleOption &rule : kRuleOptions) {
            const QString name = QString::fromLatin1(rule.name);
            // The table holds only the marked source text; the translation is looked up here, at
            // run time.
            const QString description = tr(rule.help);
            // Every row adds exactly one option, which keeps the indexes in step. A value name
            // makes the parser expect a value, and without one the option is a switch.
            rules << (rule.valueName ? QCommandLineOption(name, description, tr(rule.valueName))
                                     : QCommandLineOption(name, description));
        }
        parser.addOptions(rules);
        parser.addOptions({help, version});
        // Registered so that the parser does not reject them as unknown; parse() never asks for
        // their values. addOption() stores a copy, so the flag has to be set before the call.
        for (QCommandLineOption &option : windowSystem) {
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        // Serves the help text only; how many paths a mode needs is checked in parse().
        parser.addPositionalArgument(tr("PATH"), tr("Files and folders."), tr("[PATH...]"));
    }
};

} // namespace

// Builds an Options object just for its text. The application object must exist, as both the
// parser and the replacement below take the program's name from it.
QString CommandLine::helpText()
{
    // The parser names the program by its whole path, in its first line; the program's name is
    // enough.
    QString text = Options().parser.helpText();
    const QStringList arguments = QCoreApplication::arguments();
    // An empty first argument would be found at position 0, and the name would then be put in
    // front of the whole text.
    if (!arguments.isEmpty() && !arguments.constFirst().isEmpty()) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        const qsizetype at = text.indexOf(arguments.constFirst());
        // Only a match in the first line is the program's name; the same text further down belongs
        // to a description and stays. With the application name "vellmark", "Usage:
        // /usr/bin/vellmark [options]" becomes "Usage: vellmark [options]".
        if (at >= 0 && (lineEnd < 0 || at < lineEnd))
            text.replace(at, arguments.constFirst().size(), QCoreApplication::applicationName());
    }
    return text;
}

CommandLine CommandLine::parse(int argc, const char *const *argv)
{
    // The parser skips the first entry as the program's name, so there must be one even when argc
    // is 0; otherwise the first real argument would be lost.
    QStringList arguments{argc > 0 ? QString::fromLocal8Bit(argv[0]) : u"vellmark"_s};
    QHash<QString, QByteArray> standIns;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (!optionsEnded && bytes.startsWith('-')) {
            // The "--" itself is still passed on, so that the parser stops looking for options at
            // the same place.
            optionsEnded = bytes == "--";
            arguments << QString::fromLocal8Bit(bytes);
            continue;
        }
        // The third argument "a.mp3", for example, becomes U+E000 followed by "3". The place makes
        // each key unique, also when the same path is given twice. Option values written as
        // separate arguments come through here as well.
        const QString standIn = QString(kStandIn) + QString::number(i);
        standIns.insert(standIn, bytes);
        arguments << standIn;
    }

    Options options;
    QCommandLineParser &parser = options.parser;
    CommandLine command;
    // Starts from a fresh object, so nothing read so far travels along with the error.
    const auto badUsage = [](const QString &error) {
        CommandLine bad;
        bad.mode = BadUsage;
        bad.error = error;
        return bad;
    };
    // parse() reports a failure to its caller, where process() would end the program. It comes
    // before the look at --help, so an unknown option next to --help is still bad usage.
    if (!parser.parse(arguments))
        return badUsage(parser.errorText());
    const auto bytesOf = [&](const QString &argument) {
        return standIns.value(argument, argument.toLocal8Bit());
    };

    // Help wins over version, and both return before the checks below, so --help together with
    // --rename and no PATH is no error.
    if (parser.isSet(options.help))
        command.mode = Help;
    else if (parser.isSet(options.version))
        command.mode = Version;
    // Relies on a new CommandLine starting in the mode Window.
    if (command.mode != Window)
        return command;

    const QList<std::pair<const QCommandLineOption *, Mode>> modes{
        {&options.preview, Preview},
        {&options.rename, Rename},
        {&options.undo, Undo},
        {&options.fileManagerActions, AddFileManagerActions}};
    // The modes as the user spells them, for the messages. Past the check below it holds exactly
    // one entry in each mode but Window, which is what makes constFirst() valid in the switch.
    QStringList chosen;
    for (const auto &[option, mode] : modes) {
        if (parser.isSet(*option)) {
            command.mode = mode;
            chosen << u"--"_s + option->names().constFirst();
        }
    }
    // With two modes set, command.mode holds the later one of the list, but that object is dropped
    // here.
    if (chosen.size() > 1)
        return badUsage(Options::tr("Choose one of %1.").arg(chosen.join(u", "_s)));

    command.nullTerminated = parser.isSet(options.null);
    command.json = parser.isSet(options.json);
    if (parser.isSet(options.settings))
        command.settingsFile = QString::fromLocal8Bit(bytesOf(parser.value(options.settings)));
    // When an option is given more than once, value() yields the last one.
    const auto valueOf = [&](const QCommandLineOption &option) {
        return QString::fromLocal8Bit(bytesOf(parser.value(option)));
    };
    // Goes through the table and not through the arguments, so command.rules ends up in table
    // order.
    for (qsizetype i = 0; i < options.rules.size(); ++i) {
        const QCommandLineOption &option = options.rules[i];
        if (!parser.isSet(option))
            continue;
        const RuleOption &rule = kRuleOptions[i];
        const QString value = rule.valueName ? valueOf(option) : QString();
        const QStringList choices = choicesOf(rule);
        // The comparison is exact: "--case Title" and "--case=" are both refused. This check is
        // what later lets applyRules() use the word's place without testing it.
        if (!choices.isEmpty() && !choices.contains(value)) {
            return badUsage(Options::tr("--%1 takes one of: %2.")
                                .arg(QLatin1StringView(rule.name), choices.join(u", "_s)));
        }
        command.rules.append({option.names().constFirst(), value});
    }
    // Looks at the rules collected so far, so it is of use only after the loop above.
    const auto given = [&command](QLatin1StringView name) {
        return std::any_of(command.rules.cbegin(), command.rules.cend(),
                           [name](const Rule &rule) { return rule.option == name; });
    };
    if (given("with"_L1) && !given("replace"_L1))
        return badUsage(Options::tr("--with goes with --replace."));
    // Without this entry a replacement from the settings file would stay in force: if the file
    // holds "-", then --replace "_" alone would turn underscores into dashes and not remove them.
    if (given("replace"_L1) && !given("with"_L1))
        command.rules.append({u"with"_s, QString()});
    // Paths are kept as the bytes from argv, in the order given, and repeated ones are not
    // dropped.
    for (const QString &path : parser.positionalArguments())
        command.paths << bytesOf(path);
    // JSON records end in a newline by their format, so the two cannot be combined in any mode.
    if (command.json && command.nullTerminated)
        return badUsage(Options::tr("Choose one of %1.").arg(u"--json, --null"_s));

    // Only one rule is named in an error, the first in table order: --ascii --replace x without a
    // mode complains about --replace.
    const QString firstRule =
        command.rules.isEmpty() ? QString() : u"--"_s + command.rules.constFirst().option;
    switch (command.mode) {
    // The window takes paths, so they are not checked here; only the options for records and rules
    // are refused.
    case Window:
        if (command.nullTerminated || command.json || parser.isSet(options.settings))
            return badUsage(
                Options::tr("--null, --json and --settings go with --preview or --rename."));
        if (!firstRule.isEmpty())
            return badUsage(Options::tr("%1 goes with --preview or --rename.").arg(firstRule));
        break;
    case Preview:
    case Rename:
        // An empty list is an error and not a batch of nothing. Rule options and --settings are
        // allowed in these two modes only.
        if (command.paths.isEmpty())
            return badUsage(Options::tr("%1 needs at least one PATH.").arg(chosen.constFirst()));
        break;
    // An undo writes records as well, so --json and --null pass.
    case Undo:
        if (!command.paths.isEmpty() || parser.isSet(options.settings))
            return badUsage(Options::tr("--undo takes no PATH and no --settings."));
        if (!firstRule.isEmpty())
            return badUsage(Options::tr("%1 goes with --preview or --rename.").arg(firstRule));
        break;
    case AddFileManagerActions:
        if (!command.paths.isEmpty() || !firstRule.isEmpty() || command.json ||
            command.nullTerminated || parser.isSet(options.settings))
            return badUsage(
                Options::tr("%1 takes no PATH and no other option.").arg(chosen.constFirst()));
        break;
    // Help and Version have returned long before this.
    default:
        break;
    }
    return command;
}

// To be called after the settings are loaded, as it overwrites just the fields of the given
// options and leaves the others as they are.
void CommandLine::applyRules(RenameSettings &settings) const
{
    for (const Rule &given : rules) {
        // A name that is not in the table is passed over without an error.
        const RuleOption *rule = ruleOption(given.option);
        // For "--case title" the place is 4, which becomes settings.choice. For a rule without
        // choices it is -1, and those rules ignore it.
        if (rule)
            rule->apply(settings, given.value, choicesOf(*rule).indexOf(given.value));
    }
}
