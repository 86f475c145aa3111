/*
 * Keeps the sequences of a render and walks their frames as (sequence, frame) positions, building
 * each path only when PathAt asks for it.
 */
#include "FrameList.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The path with links and relative parts resolved as far as it exists.
fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : resolved;
}

}  // namespace

void FrameList::Append(std::unique_ptr<Sequence> sequence)
{
    // Empty and null sequences are dropped, so every kept sequence has a frame 0 and Advance never
    // lands on a position without a frame.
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
    // With sequences of 3 and 2 frames, (0, 2) steps to (1, 0), and (1, 1) steps to (2, 0), which
    // AtEnd reports.
    if (++position.frame < sequences[position.sequence]->GetFrameCount())
        return;
    position.frame = 0;
    ++position.sequence;
}

bool FrameList::HoldsFile(const std::string& path) const
{
    const fs::path file = Resolved(path);
    const std::string name = file.filename().string();
    for (const auto& sequence : sequences) {
        // The cheap name test runs first, so paths are resolved only for the folders whose
        // sequence names this file.
        if (sequence->NamesFrame(name) && Resolved(sequence->GetDirectory() + name) == file)
            return true;
    }
    return false;
}
