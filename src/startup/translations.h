#pragma once

// Installs the texts of the user's language (the system locale's, else English) for the program
// and for Qt's own dialogs and buttons, and shows numbers as that locale writes them (the plain
// "C" locale as American English). The English texts come first, for their counts ("1 file",
// "2 files"). Call once the application object exists.
void installTranslations();
