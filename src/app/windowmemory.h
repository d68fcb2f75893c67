#pragma once

#include "settingsfile/programstate.h"

#include <QObject>
#include <QString>

class Tsettingsform;
class Tvellmarkmainform;

// What the two windows keep between runs, in the state file beside the journal: restored before
// they show (the places fitted to the screens there are now), written whenever the recent
// folders or the tool bar change and once more when the program ends. The lists' widths follow
// the width rule at every resize, so the splitter is not kept.
class WindowMemory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowMemory)

public:
    WindowMemory(Tvellmarkmainform &mainform, Tsettingsform &settingsform, QString path,
                 QObject *parent = nullptr);

    // $XDG_STATE_HOME/Orbenfeld/, named after the program file like the journal: vellmark.state.
    static QString defaultPath();

    void restore();
    void save();

private:
    Tvellmarkmainform &mainform_;
    Tsettingsform &settingsform_;
    const QString path_;
    ProgramState state_;
};
