#pragma once

// The helper mode of the program (`vellmark --read-tags`, started by TagReaders): answers the
// requests on standard input, a socket, on standard output until the socket closes, reading each
// file with TagLib under bounds of time and memory. Chosen in main before any start-up step, it
// writes no settings, registry entry or folder. Returns the exit status.
int runTagHelper();
