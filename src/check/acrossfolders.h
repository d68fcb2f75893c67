#pragma once

#include "rows/pairstore.h"

class FolderListings;
struct Destinations;

// The row check of a list whose proposals may lead into other folders (Move into Folders): each
// row's name in its folder and its proposal in the folder it leads to, in one table of names
// across all folders, so that a name wanted from two folders, taken there or left by another row
// is seen wherever it lies. Companions first follow their folder's music files.
void checkAcrossFolders(PairStore &pairs, FolderListings &listings, const Destinations &where);
