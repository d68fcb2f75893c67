#pragma once

// The program's helper mode (`vellmark --read-tags`, started by TagReaders): answers the requests
// on its socket (standard input and output) with TagLib under bounds of time and memory, writing
// nothing else. Chosen in main before any start-up step; returns the exit status.
int runTagHelper();
