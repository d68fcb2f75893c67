#include "benchfixtures.h"

#include "fs/nativepath.h"
#include "rules/namerules.h"

#include <dirent.h>

using namespace Qt::StringLiterals;

RenameSettings designedSettings()
{
    RenameSettings settings;
    settings.extensions = u"*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;"_s;
    settings.spaces = u"_@§$%&{[]}~*#;<>"_s;
    settings.delnumbers = false;
    settings.choice = -1;
    settings.ersetze = u"va"_s;
    settings.durch = QString();
    return settings;
}

RenameSettings allRulesSettings()
{
    RenameSettings settings = designedSettings();
    settings.delnumbers = true;
    settings.choice = 3;
    settings.ersetze = u"feat."_s;
    settings.durch = u"ft"_s;
    return settings;
}

QString fileNameText(QByteArrayView nativePath)
{
    return displayText(nativePath.sliced(fileNameOffset(nativePath)));
}

QByteArray ListedFile::target() const
{
    // The folder part is copied as native bytes and only the proposal is encoded, so a folder name
    // that is not valid UTF-8 still leads to the same folder.
    return path.first(fileNameOffset(path)) + proposal.toUtf8();
}

std::vector<ListedFile> listFolder(const QByteArray &folder, const RenameSettings &settings)
{
    std::vector<ListedFile> files;
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return files;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_type != DT_REG)
            continue;
        QByteArray path = folder + '/' + QByteArray(entry->d_name);
        QString proposal = proposeName(fileNameText(path), settings);
        // path may be moved from only here, after the proposal has been computed from it.
        files.push_back({std::move(path), std::move(proposal)});
    }
    closedir(dir);
    return files;
}
