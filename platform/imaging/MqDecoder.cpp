/*
 * Expands the 47-state probability table into the decoder's 94-entry table at static
 * initialisation, and gives a code-block's contexts their starting entries. Each state yields one
 * entry per more probable symbol, so one lookup of a context byte reaches its estimate, its symbol
 * and both successors.
 */
#include "MqDecoder.h"

namespace platform::imaging {
namespace {

// Probability estimate, next state after a more and a less probable symbol,
// and whether a less probable symbol swaps the meaning of the symbols.
struct State {
    uint16_t qe;
    uint8_t nextMps;
    uint8_t nextLps;
    uint8_t switchMps;
};

// Indexed by state; the successor fields name states of this same table.
constexpr State kStates[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// For example, state 3 with symbol 1 gives 7; the largest, state 46 with symbol 1, gives 93.
constexpr uint8_t EntryIndex(unsigned state, unsigned mps)
{
    return static_cast<uint8_t>(state * 2 + mps);
}

}  // namespace

const std::array<MqDecoder::Entry, 94> MqDecoder::kEntries = [] {
    std::array<Entry, 94> entries{};
    for (unsigned state = 0; state < 47; ++state)
        for (unsigned mps = 0; mps < 2; ++mps) {
            const State& s = kStates[state];
            // Where switchMps is set, a less probable symbol flips the symbol: state 0 with symbol
            // 0 goes on one to state 1 with symbol 1, which is entry 3.
            const unsigned lpsMps = s.switchMps ? mps ^ 1u : mps;
            entries[EntryIndex(state, mps)] = {s.qe, static_cast<uint8_t>(mps), EntryIndex(s.nextMps, mps),
                                               EntryIndex(s.nextLps, lpsMps)};
        }
    return entries;
}();

void MqDecoder::ResetContexts(Contexts& contexts)
{
    // Every context starts at entry 0, then three are overridden, so the fill must come first:
    // context 0 gets entry 8, the run-length context 6, and the uniform context 92.
    contexts.fill(EntryIndex(0, 0));
    contexts[0] = EntryIndex(4, 0);
    contexts[kRunLengthContext] = EntryIndex(3, 0);
    contexts[kUniformContext] = EntryIndex(46, 0);
}

}  // namespace platform::imaging
