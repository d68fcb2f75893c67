#pragma once

#include "rules/renamesettings.h"

#include <QByteArrayView>
#include <QString>

// The proposal for the file at a native path (or for a bare file name): its file-name part as the
// list shows it, through proposeName. The part is decoded into buffer, so a loop over many paths
// allocates only the proposals.
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer);
