#pragma once

#include "rename/rowstate.h"

#include <QColor>
#include <QIcon>

// The icon of a row's state: the icon theme's, else one drawn here.
QIcon stateIcon(RowState state);
// The text colour of a row with that state.
QColor stateColor(RowState state);
