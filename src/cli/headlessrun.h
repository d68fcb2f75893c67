#pragma once

#include <QByteArray>

#include <cstdio>

struct CommandLine;

// Carries out a command line that needs no window: the help, the version, a usage error, or one
// of the modes on the given paths. Records go to out, messages and the summary to err. Names
// from tags are read by tagHelper (see TagReaders). Returns the exit code: 0 all well, 1 some
// rows with a problem or not renamed, or a folder that could not be read or a name whose proposal
// fell short (each said on err: tags that could not be read among them), 2 bad usage, 3 an
// internal error (a message, never an abort).
int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err,
                const QByteArray &tagHelper);
