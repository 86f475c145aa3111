#include "FrameList.h"

void FrameList::Append(std::unique_ptr<Sequence> sequence)
{
    if (!sequence || sequence->GetFrameCount() <= 0)
        return;
    total += sequence->GetFrameCount();
    sequences.push_back(std::move(sequence));
}

std::string FrameList::PathAt(const Position& position) const
{
    const Sequence& sequence = *sequences[position.sequence];
    return sequence.GetDirectory() + sequence.FrameName(position.frame);
}

void FrameList::Advance(Position& position) const
{
    if (AtEnd(position))
        return;
    if (++position.frame < sequences[position.sequence]->GetFrameCount())
        return;
    position.frame = 0;
    ++position.sequence;
}
