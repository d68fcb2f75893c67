#pragma once

#include <QString>

// Spells the letters of text in ASCII with ICU's "Any-Latin; Latin-ASCII": "Björk" gives
// "Bjork", "Straße" "Strasse", "Кино" "Kino". A "/" that it makes ("∕", "⁄", "½") becomes "_", so
// a name never leaves its folder; what it has no spelling for stays as it is. A text that is
// ASCII already is left alone without asking ICU.
void spellInAscii(QString &text);
