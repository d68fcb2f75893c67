#pragma once

#include "rules/renamesettings.h"

#include <QString>

// Turns a file-name part into the name proposed for it. Works on UTF-16 code units, with no
// locale and no normalisation; the result always ends in the input's own extension.
QString proposeName(const QString &name, const RenameSettings &settings);
