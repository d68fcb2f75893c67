// app/: the program's entry: which mode runs, start-up in order, and the links between the two
// windows. On every floor below it.

#pragma once

#include <QByteArrayList>

// The program with its two windows, as it has always started; the paths of the command line
// join the list once the settings window has loaded its settings.
int runWindows(int &argc, char **argv, const QByteArrayList &paths);
