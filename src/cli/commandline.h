#pragma once

#include <QByteArrayList>
#include <QString>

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
        Help,
        Version,
        BadUsage // error says what is wrong
    };

    Mode mode = Window;
    bool nullTerminated = false; // records end in NUL instead of a newline
    QString settingsFile;        // empty: the window's settings file
    QByteArrayList paths;
    QString error;

    // Everything but the window runs without a display.
    bool headless() const { return mode != Window; }

    static CommandLine parse(int argc, const char *const *argv);
    static QString helpText();
};
