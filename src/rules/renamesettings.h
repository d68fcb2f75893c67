#pragma once

#include <QString>

// The active rename settings. The settings window is their only writer; until it first applies
// its controls, the texts are empty, no case mode is chosen and digits stay.
struct RenameSettings
{
    QString extensions; // file masks separated by ";"
    QString spaces;     // characters that become spaces
    bool delnumbers = false;
    qint32 choice = 0; // 1 lowercase, 2 UPPERCASE, 3 capital at each run of ASCII letters
    QString ersetze;   // search text; empty switches the replacement off
    QString durch;     // replacement text
};
