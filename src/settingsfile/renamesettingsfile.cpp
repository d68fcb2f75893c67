#include "settingsfile/renamesettingsfile.h"

#include "settingsfile/guardedsettingsfile.h"
#include "settingsfile/inifile.h"

using namespace Qt::StringLiterals;

// The search text starts empty: any text here changes names on every first run ("va" made
// "Nirvana" into "Nirna"). The masks take in what phones and downloads give (M4A, Opus).
RenameSettings designedRenameSettings()
{
    RenameSettings designed{u"*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;"_s,
                            u"_@§$%&{[]}~*#;<>"_s,
                            false,
                            -1,
                            QString(),
                            QString(),
                            false,
                            u"%artist% - %title%"_s,
                            false};
    // What rippers and shops put beside an album's tracks.
    designed.companions = u"cover.*;folder.*;front.*;*.cue;*.log;"_s;
    return designed;
}

RenameSettings readRenameSettings(const QString &filePath)
{
    namespace Keys = RenameSettingsKeys;
    RenameSettings settings = designedRenameSettings();
    const IniFile ini = loadWithoutWriting(filePath);
    const QString section = Keys::section.toString();
    if (!sectionWritten(ini, section))
        return settings;

    // Each value falls back on the designed one, as each control keeps its value.
    const auto text = [&](QStringView key, const QString &def) {
        return ini.readString(section, key.toString(), def);
    };
    settings.delnumbers = ini.readBool(section, Keys::delnumbers.toString(), settings.delnumbers);
    settings.choice = qBound(-1, ini.readInteger(section, Keys::choice.toString(), settings.choice),
                             caseModeCount - 1);
    settings.spaces = text(Keys::spaces, settings.spaces);
    settings.extensions = text(Keys::extensions, settings.extensions);
    settings.ersetze = text(Keys::ersetze, settings.ersetze);
    settings.durch = text(Keys::durch, settings.durch);
    // Files written before these keys existed leave the options off.
    settings.tagnames = ini.readBool(section, Keys::tagnames.toString(), settings.tagnames);
    settings.tagpattern = text(Keys::tagpattern, settings.tagpattern);
    settings.regex = ini.readBool(section, Keys::regex.toString(), settings.regex);
    const auto option = [&](QStringView key, bool &value) {
        value = ini.readBool(section, key.toString(), value);
    };
    option(Keys::worddashes, settings.worddashes);
    option(Keys::stemtrim, settings.stemtrim);
    option(Keys::portable, settings.portable);
    option(Keys::ascii, settings.ascii);
    option(Keys::compose, settings.compose);
    option(Keys::everyword, settings.everyword);
    option(Keys::organize, settings.organize);
    settings.organizeroot = text(Keys::organizeroot, settings.organizeroot);
    settings.companions = text(Keys::companions, settings.companions);
    option(Keys::pruneempty, settings.pruneempty);
    return settings;
}
