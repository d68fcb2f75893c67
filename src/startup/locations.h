#pragma once

// The start-up step: settles where the settings live and records the program's path. Runs once,
// before the application object exists.
void initLocations();
