#pragma once

// Installs the program's English texts for counts ("1 file", "2 files"); texts without a count
// need no translation. Call once the application object exists.
void installTranslations();
