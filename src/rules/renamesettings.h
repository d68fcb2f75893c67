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
    // Added later, so older programs linking the core see the fields above where they were.
    bool tagnames = false; // proposals made from the files' tags by tagpattern
    QString tagpattern;    // "%artist% - %title%" and the like
    bool regex = false;    // ersetze is a regular expression; durch may insert \0 to \9
};
