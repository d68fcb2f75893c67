#pragma once

#include "rules/renamesettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// What the settings window holds on a first run: the settings Add Folder and Rename are
// measured with.
RenameSettings designedSettings();
// Every rule of the chain switched on, for the proposal benchmark.
RenameSettings allRulesSettings();

// The text the name rules see for a path: its file-name part, decoded as the list decodes it.
QString fileNameText(QByteArrayView nativePath);

struct ListedFile
{
    QByteArray path;           // native bytes
    QString proposal;          // under the given settings
    QByteArray target() const; // the path the file is renamed to
};

// The regular files of one folder in directory order, each with its proposal.
std::vector<ListedFile> listFolder(const QByteArray &folder, const RenameSettings &settings);
