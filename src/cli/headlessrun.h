// cli/: the command line without a window (--preview, --rename, --undo), QtCore only. On the
// core's floors below the windows.

#pragma once

#include <QByteArray>

#include <cstdio>

struct CommandLine;

// Carries out a command line that needs no window; records go to out, messages to err, tags are
// read by tagHelper. Exit code: 0 all well, 1 a row with a problem, not renamed, unread or short
// of its proposal (each said on err), 2 bad usage, 3 an internal error (a message, no abort).
int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err,
                const QByteArray &tagHelper);
