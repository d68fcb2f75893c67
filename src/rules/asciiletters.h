#pragma once

#include <QString>

// The letters of text in ASCII by ICU's "Any-Latin; Latin-ASCII" ("Straße" gives "Strasse"), ICU
// not asked for ASCII text; a "/" it makes ("∕", "½") becomes "_", so a name never leaves its
// folder.
void spellInAscii(QString &text);
