#pragma once

// Process-wide set-up for the window and the command line alike; call first thing in main().
// A write beyond the file-size limit fails like any other write instead of ending the program
// (SIGXFSZ is ignored), and the soft limit of open files is raised to the hard one.
void setUpProcessLimits();
