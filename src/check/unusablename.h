#pragma once

#include "rows/rowstate.h"

#include <QByteArrayView>
#include <QtGlobal>

// Why proposal is no name that Rename carries out for the file name, or None.
UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, qsizetype nameMax);
