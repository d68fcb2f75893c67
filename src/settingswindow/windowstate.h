#pragma once

#include <QString>

class QWidget;

// Saves every control of a window into one section of an INI file, each under its object name,
// and marks the file as completely written. Errors in reading or writing the file are thrown as
// IniFileError.
void saveWindowState(QWidget *window, const QString &filePath, const QString &section);
// The same for the settings file, in the section named after the window.
void saveWindowState(QWidget *window);

// Restores the controls saved above. A file without the completion mark is replaced by its backup
// first; a sound one refreshes the backup. Returns whether the section had been written, which
// is exactly when the controls were read.
bool loadWindowState(QWidget *window, const QString &filePath, const QString &section);
bool loadWindowState(QWidget *window);
