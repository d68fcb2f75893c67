#pragma once

#include "rows/rowstate.h"

#include <QColor>
#include <QIcon>

// The icon of a row's state: a disc in the state's colour with the state's sign on it, drawn as
// vectors at whatever size and pixel ratio it is shown, in colours chosen against the
// background of the view that paints it. Each problem state has a sign and a colour of its own.
QIcon stateIcon(RowState state);
// The sign on a state's icon: "→", "=", "2", "!", "×", "?".
QString stateSign(RowState state);
// The colour of a state on that background, at least 4.5:1 against it where any colour of the
// state's hue can be (text of that colour is as legible as the view's own).
QColor stateColor(RowState state, const QColor &background);
// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);
