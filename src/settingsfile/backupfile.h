#pragma once

#include <QString>

// The backup beside a settings file: the same path with its extension replaced by ".bak", or
// ".bak" appended when the file name has no extension.
QString backupFilePath(const QString &settingsFile);

// Copies a file over another through a temporary file in the target's folder, so the target is
// either its old or its new self. Returns false, and leaves the target alone, on any failure.
bool copyFileReplacing(const QString &from, const QString &to);
