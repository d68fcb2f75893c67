#pragma once

#include <QString>

// The title the original platform gives a program before it sets its own: the program file's
// name up to its first ".", every character after the first in lower case.
QString defaultTitle(const QString &programFile);

// Records the program file's path under its default title in section "Orbenfeld" of the maker's
// shared file "Orbenfeld.ini" in documentsFolder (which ends in "/"), keeping every other entry.
// Any failure ends the step without a word: start-up goes on.
void registerProgram(const QString &programFile, const QString &documentsFolder);
