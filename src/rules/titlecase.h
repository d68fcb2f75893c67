#pragma once

#include <QString>

// Title Case as tag editors write song titles, in any script, on the first end code units of text
// (the extension stays) and never changing its length; the rules for words, small words and what
// is kept as written are the README's (Name options).
void titleCase(QString &text, qsizetype end, bool everyWord);
