#pragma once

class Tsettingsform;
class Tvellmarkmainform;
class QWidget;

// Ties the two windows together as start-up makes them, so that neither needs the other's
// header: the main window takes its settings from the settings window, its Settings command
// shows that window, and the list shows each change of the settings while that window is open.
void connectWindows(Tvellmarkmainform &mainform, Tsettingsform &settingsform);

// Shows window beside anchor (right of it, else left of it, kept on anchor's screen) the first
// time, and brings it to the front every time.
void showBeside(QWidget *window, const QWidget *anchor);
