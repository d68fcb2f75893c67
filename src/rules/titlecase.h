#pragma once

#include <QString>

// Title Case as tag editors write song titles: each word's first letter a capital and its other
// letters small, in any script. A word is what stands between spaces, dashes, slashes and
// brackets, so "Don't", "P!nk" and "O'Neil" are one word each. Kept as written: a word with a
// capital after its first letter or digit ("McCartney", "iPhone", "DJ", "3D"), unless the whole
// text is in capitals, which is lowered first. "mc" before two letters gives "Mc" and a capital;
// Roman numerals of I, V and X are capitals ("Rocky IV"); a word that starts with a digit keeps
// its letters small ("2nd"); the small words (a, an, and, ... the, to, vs, with, feat, ft) stay
// small except at the start, the end, and after " - " or an opening bracket, or when everyWord
// is set. Combining marks stay with their letter, and the length in code units never changes.
//
// Only the first end code units of text are cased: a file name's extension stays as it is.
void titleCase(QString &text, qsizetype end, bool everyWord);
