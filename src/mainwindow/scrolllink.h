#pragma once

class QAbstractScrollArea;

// Keeps the vertical scroll positions of two views equal, whichever of them the wheel, the keys
// or the scroll bar moves.
void linkVerticalScrolling(QAbstractScrollArea *first, QAbstractScrollArea *second);
