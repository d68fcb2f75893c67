#pragma once

#include "settingsfile/inifile.h"

#include <QString>

// The safety scheme of the settings file: every save marks the file as completely written, and
// the copy beside it (backupFilePath) keeps the last file that was. A file without the mark was
// cut short by a write that did not finish.

// Marks section as written and the file as complete; a save writes both first.
void markWritten(IniFile &ini, const QString &section);
// Whether the file's last write finished.
bool hasCompletionMark(const IniFile &ini);
// Whether a save has written section.
bool sectionWritten(const IniFile &ini, const QString &section);

// The window's load: a complete file refreshes the backup; an incomplete or missing one is
// replaced by the backup and read again. Either copy may fail (no backup yet, a folder that is
// gone); the load goes on with what is there. Throws IniFileError when the file cannot be read.
IniFile loadRestoring(const QString &filePath);

// The same choice without writing anything: where loadRestoring would restore the backup, the
// backup is read instead. An unreadable file is also read through its backup. Throws
// IniFileError, naming both files, when neither gives a complete copy.
IniFile loadWithoutWriting(const QString &filePath);
