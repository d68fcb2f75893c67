#pragma once

#include "rename/batchoptions.h"
#include "rename/renameplan.h"

#include <QByteArray>

#include <vector>

struct RunMove
{
    int dir = -1;      // folder handle; -1 when the folder could not be opened
    int openError = 0; // why it could not
    QByteArray from;   // names in that folder
    QByteArray to;
    QByteArray temporary; // for the first move of a ring
};

// Carries out a plan step by step. A ring whose step fails is moved back whole, so no file is
// left under a temporary name. errors[m] is 0 where move m was made.
void runPlan(const std::vector<RunMove> &moves, const std::vector<PlanStep> &steps,
             const BatchOptions &options, std::vector<int> &errors);
