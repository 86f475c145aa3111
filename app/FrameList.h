#pragma once
// The ordered list of frame paths of a render: every frame of every sequence
// of the playlist, in playing order. It keeps the sequences themselves and
// makes each path when it is asked for, so a range of two billion frames is
// walked without ever being held in memory.
#include "Sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameList {
public:
    struct Position {
        size_t sequence = 0;
        int64_t frame = 0;
    };

    // Takes over a sequence; its frames follow those already in the list.
    void Append(std::unique_ptr<Sequence> sequence);

    int64_t Size() const { return total; }
    Position Begin() const { return {}; }
    bool AtEnd(const Position& position) const { return position.sequence >= sequences.size(); }
    // Full path (directory and frame name) of the frame at position.
    std::string PathAt(const Position& position) const;
    const Sequence& SequenceAt(const Position& position) const { return *sequences[position.sequence]; }
    void Advance(Position& position) const;
    // True when path names the same file as one of the frames: the same
    // name in the same folder, after links and relative parts are resolved.
    bool HoldsFile(const std::string& path) const;

private:
    std::vector<std::unique_ptr<Sequence>> sequences;
    int64_t total = 0;
};
