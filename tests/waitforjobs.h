#pragma once

#include "mainwindow/vellmarkmainform.h"

#include <QTest>

// Lets events run until the window's jobs have all reported back, as a user waits for a command
// to end.
inline bool waitForJobs(const Tvellmarkmainform &form, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&form] { return !form.isWorking(); }, timeoutMs);
}
