#pragma once

#include "fs/filemove.h"
#include "rename/batchoptions.h"
#include "rename/renameplan.h"

#include <QByteArray>

#include <functional>
#include <vector>

class FolderHandles;

struct RunMove
{
    int folder = -1; // into the batch's FolderHandles
    QByteArray from; // names in that folder
    QByteArray to;
    QByteArray temporary; // for the first move of a ring
};

// The spare name of move m, for a move that must go through a name of its own for a moment.
using SpareNames = std::function<QByteArray(int m)>;

// What became of a move that was not made, beyond its error.
enum class MoveFate : quint8
{
    Own,       // its own step failed, or it was made
    TakenBack, // a step of its ring failed, and the ring was taken back: the error is the ring's
    Stranded,  // as TakenBack, but the way back failed too: the file waits under the temporary name
};

// Carries out a plan step by step. A ring whose step fails is moved back whole, so no file is
// left under a temporary name (unless the way back fails as well). errors[m] is 0 where move m
// was made.
void runPlan(const std::vector<RunMove> &moves, const std::vector<PlanStep> &steps,
             const BatchOptions &options, FolderHandles &folders, const SpareNames &spare,
             std::vector<int> &errors, std::vector<MoveFate> &fates);
