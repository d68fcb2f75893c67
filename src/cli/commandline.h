#pragma once

#include <QByteArrayList>
#include <QList>
#include <QString>

struct RenameSettings;

// What the program's command line asks for. Paths keep the bytes that argv holds, so that every
// name the kernel lists can be named here, also one that is not valid UTF-8.
struct CommandLine
{
    enum Mode
    {
        Window,  // no mode: the window opens and takes the paths
        Preview, // print what Rename would do; change nothing
        Rename,
        Undo,
        AddFileManagerActions, // the entries in Thunar's and Nautilus's menus
        Help,
        Version,
        BadUsage // error says what is wrong
    };

    // A rule given as an option, e.g. --case upper: overrides the settings file for this run.
    struct Rule
    {
        QString option; // without its dashes
        QString value;  // empty for a switch
    };

    Mode mode = Window;
    bool nullTerminated = false; // records end in NUL instead of a newline
    bool json = false;           // records as JSON Lines, the counts last
    QString settingsFile;        // empty: the window's settings file
    QList<Rule> rules;
    QByteArrayList paths;
    QString error;

    // The rule options on top of the settings read for this run; nothing is saved.
    void applyRules(RenameSettings &settings) const;

    // Everything but the window runs without a display.
    bool headless() const { return mode != Window; }

    static CommandLine parse(int argc, const char *const *argv);
    static QString helpText();
};
