#pragma once

#include <QString>

// The active rename settings. The settings window is their only writer; until it first applies
// its controls, the texts are empty, no case mode is chosen and digits stay.
struct RenameSettings
{
    QString extensions; // file masks separated by ";"
    QString spaces;     // characters that become spaces
    bool delnumbers = false;
    qint32 choice = 0; // 1 lowercase, 2 UPPERCASE, 3 capital at each run of ASCII letters,
                       // 4 Title Case
    QString ersetze;   // search text; empty switches the replacement off
    QString durch;     // replacement text
    // Added later, so older programs linking the core see the fields above where they were.
    bool tagnames = false; // proposals made from the files' tags by tagpattern
    QString tagpattern;    // "%artist% - %title%" and the like
    bool regex = false;    // ersetze is a regular expression; durch may insert \0 to \9
    // The name options, all off by default: with them off a proposal is what the steps above give.
    bool worddashes = false; // the dash step keeps dashes inside words ("Jay-Z")
    bool stemtrim = false;   // no spaces, underscores or dots before the extension
    bool portable = false;   // names that FAT, exFAT, NTFS and SMB take
    bool ascii = false;      // letters spelled in ASCII ("Björk" gives "Bjork")
    bool compose = false;    // the name in NFC first, so both spellings of "ó" are one
    bool everyword = false;  // Title Case capitalises the small words too
    // Moving files into folders, off by default: with organize on, a "/" of the tag pattern names
    // a folder below organizeroot (each file's own folder where it is empty).
    bool organize = false;
    QString organizeroot = {}; // an absolute path; "~" stands for the home folder
    QString companions = {};   // masks of the files that go along with their folder's music
    bool pruneempty = false;   // source folders that a batch leaves empty are removed

    bool operator==(const RenameSettings &) const = default;
};
