#include "startup/locations.h"

void initLocations() {}
