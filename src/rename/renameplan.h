#pragma once

#include <QByteArray>

#include <vector>

// One move a batch asks for, by the keys under which its folder tells names apart.
struct PlanMove
{
    int folder = 0;
    QByteArray from; // key of the file's name
    QByteArray to;   // key of the new name
};

// A step of the plan: one move, or a ring of moves carried out through a temporary name.
struct PlanStep
{
    int move = -1; // index of a single move into the moves; -1 for a ring
    // A ring holds c0, c1, ... where each move takes the name of the next one's file and the last
    // takes c0's: c0 goes to a temporary name first, then the others from the last to c1, then
    // c0 from its temporary name.
    std::vector<int> ring;
    // A move of a file that a later move of the list moves instead: never carried out, since by
    // its turn its old name may hold another file.
    bool superseded = false;
    // A move whose new name a later move takes: not carried out either, since the disk may tell
    // apart names that the batch takes for one (accents in NFC, letter case on NTFS).
    bool outbid = false;

    bool isRing() const { return move < 0; }
    int first() const { return isRing() ? ring.front() : move; }
};

// Orders a batch: a chain from its free end, so every name is vacated before it is taken; a ring
// as one step; the rest last move first. Of moves that collide (NameClaims) only the winner joins
// chains and rings; the others come at the end and are not made at all.
std::vector<PlanStep> planMoves(const std::vector<PlanMove> &moves);
