#pragma once

#include <QByteArray>
#include <QString>

// One listed file and the name proposed for it.
struct FilePair
{
    QByteArray path;  // the path's native bytes, used for every file operation
    QString proposal; // the proposed file-name part
};
