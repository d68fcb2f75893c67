#pragma once

// The texts of the user's language (else English, first for its counts: "1 file", "2 files") for
// the program and Qt's own dialogs, and numbers as that locale writes them ("C" as American
// English). Call once the application object exists.
void installTranslations();
