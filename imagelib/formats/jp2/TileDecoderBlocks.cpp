// Code-block decoding into the component planes, the inverse wavelet
// transform, and the output rows.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <cmath>
#include <cstring>

#include "JP2Exception.h"
#include "JP2FileReader.h"
#include "TileDecoder.h"
#include "imaging/InverseWavelet.h"
#include "imaging/Jp2Samples.h"

namespace pixio::jp2 {
namespace {

using platform::imaging::CodeBlockDecoder;

// Codes carried by DecoderInconsistency when a code-block's header values do not fit its band or
// the block decoder's limits.
enum Inconsistent {
    kBadPasses = 11,
    kTooManyPlanes = 12,
    kBlockTooLarge = 14,
};
constexpr int kPlaneAllocation = 1;
// Code-blocks shared out among threads: at least this many per worker, and
// at most this many workers.
constexpr size_t kBlocksPerWorker = 32;
constexpr unsigned kMostWorkers = 8;

}  // namespace

// Gives the component one int32-sized slot per sample of its area, and the same slot holds the
// float of a 9/7 plane. The slots are zeroed, so the samples of code-blocks that no packet
// included stay 0.
void TileDecoder::AllocatePlane(Component& component)
{
    const Rect& a = component.area;
    const uint64_t values = static_cast<uint64_t>(a.Width()) * static_cast<uint64_t>(a.Height());
    component.plane = AllocateScratch(values * sizeof(int32_t));
    if (!component.plane)
        throw JP2MemException(kPlaneAllocation);
    std::memset(component.plane.get(), 0, values * sizeof(int32_t));
}

// Each task points into components_ and its nested vectors, so none of them may grow or shrink
// while the tasks are in use. Every plane is allocated here, before any worker writes to it.
std::vector<TileDecoder::BlockTask> TileDecoder::BlockTasks()
{
    std::vector<BlockTask> tasks;
    for (Component& component : components_) {
        AllocatePlane(component);
        for (const Resolution& resolution : component.resolutions)
            for (const Band& band : resolution.bands)
                for (const CodeBlock& block : band.blocks)
                    if (block.included)
                        tasks.push_back({&component, &band, &block});
    }
    return tasks;
}

void TileDecoder::DecodeBlocks()
{
    const std::vector<BlockTask> tasks = BlockTasks();
    // Each worker takes the next task until none is left or one failed; the
    // first failure is thrown again here.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;
    // Each worker has its own CodeBlockDecoder, and the shared atomic counter hands out each task
    // index once, so no two workers decode the same block; once failed is set, no worker takes a
    // new task.
    auto work = [&] {
        platform::imaging::CodeBlockDecoder decoder;
        for (size_t i = next++; i < tasks.size() && !failed; i = next++) {
            try {
                DecodeBlock(tasks[i], decoder);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    // With 100 blocks and 16 hardware threads this gives min(16, 8) = 8 workers, while 31 blocks
    // run on the calling thread alone; a hardware_concurrency of 0 is clamped to 1.
    const unsigned workers = tasks.size() < kBlocksPerWorker
                                 ? 1
                                 : std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
    // The calling thread is the first worker, so only workers - 1 helpers are started; if a thread
    // cannot be started, decoding goes on with those already running.
    for (unsigned t = 1; t < workers; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers then
        }
    }
    work();
    // Every helper is joined before any failure is thrown again, so none outlives the tasks or the
    // planes it writes.
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

void TileDecoder::DecodeBlock(const BlockTask& task, CodeBlockDecoder& decoder)
{
    Component& component = *task.component;
    const Band& band = *task.band;
    const CodeBlock& block = *task.block;
    // A block cannot skip more bit-planes than its band has; what remains is the number of
    // bit-planes the block codes.
    if (block.zeroPlanes > band.bitPlanes)
        throw DecoderInconsistency(kTooManyPlanes);
    const unsigned planes = band.bitPlanes - block.zeroPlanes;
    if (planes > CodeBlockDecoder::kMaxBitPlanes)
        throw DecoderInconsistency(kTooManyPlanes);
    // The first coded bit-plane has only a cleanup pass and each later one has three, so planes
    // bit-planes allow at most 3 * planes - 2 passes: 5 planes allow 13, and 0 planes allow none.
    if (block.passes > (planes == 0 ? 0 : 3 * planes - 2))
        throw DecoderInconsistency(kBadPasses);
    const auto width = static_cast<unsigned>(block.area.Width());
    const auto height = static_cast<unsigned>(block.area.Height());
    if (width > CodeBlockDecoder::kMaxSide || height > CodeBlockDecoder::kMaxSide)
        throw DecoderInconsistency(kBlockTooLarge);
    const platform::imaging::CodeBlockJob job{block.data,  block.length, width,           height,
                                              planes,      block.passes, band.orientation};
    decoder.Decode(job);

    const auto stride = static_cast<size_t>(component.area.Width());
    // The block's offset within its band is added to the band's place in the plane: a band at
    // planeX 32 whose area starts at 16 puts a block starting at band x 48 at plane column 64.
    const size_t x = static_cast<size_t>(band.planeX + block.area.x0 - band.area.x0);
    const size_t y = static_cast<size_t>(band.planeY + block.area.y0 - band.area.y0);
    // Reversible (5/3) planes take the decoded integers as they are; 9/7 planes take values scaled
    // by the band's half step.
    if (component.coding->reversible)
        decoder.StoreIntegers(reinterpret_cast<int32_t*>(component.plane.get()) + y * stride + x, stride);
    else
        decoder.StoreScaled(reinterpret_cast<float*>(component.plane.get()) + y * stride + x, stride, band.halfStep);
}

void TileDecoder::Synthesise(Component& component)
{
    const auto stride = static_cast<size_t>(component.area.Width());
    const size_t rows = static_cast<size_t>(component.area.Height());
    // A single scratch area is kept in scratch_ for the transform; a component with one resolution
    // has no transform to run and needs none.
    if (component.resolutions.size() > 1 && !scratch_) {
        scratch_ = AllocateScratch(platform::imaging::InverseWaveletScratchValues(stride, rows) * sizeof(int32_t));
        if (!scratch_)
            throw JP2MemException(kPlaneAllocation);
    }
    const auto& kernels = platform::imaging::ChosenInverseWaveletKernels();
    // Levels run from the lowest resolution upward, and each one synthesises resolution r in place
    // over that resolution's width and height, rows first and then columns. The parity of the
    // area's origin goes to the kernels with each pass.
    for (size_t r = 1; r < component.resolutions.size(); ++r) {
        const Rect& area = component.resolutions[r].area;
        const auto width = static_cast<size_t>(area.Width());
        const auto height = static_cast<size_t>(area.Height());
        const bool oddX = (area.x0 & 1) != 0;
        const bool oddY = (area.y0 & 1) != 0;
        if (component.coding->reversible) {
            auto* plane = reinterpret_cast<int32_t*>(component.plane.get());
            auto* scratch = reinterpret_cast<int32_t*>(scratch_.get());
            kernels.rows53(plane, stride, width, height, oddX, scratch);
            kernels.columns53(plane, stride, width, height, oddY, scratch);
        } else {
            auto* plane = reinterpret_cast<float*>(component.plane.get());
            auto* scratch = reinterpret_cast<float*>(scratch_.get());
            kernels.rows97(plane, stride, width, height, oddX, scratch);
            kernels.columns97(plane, stride, width, height, oddY, scratch);
        }
    }
}

bool TileDecoder::EightBitComponents() const
{
    return std::all_of(components_.begin(), components_.end(),
                       [](const Component& component) { return component.precision == 8; });
}

void TileDecoder::StoreRow(uint32_t y, uint8_t* out, const JP2Palette* palette)
{
    const auto& kernels = platform::imaging::ChosenJp2SampleKernels();
    const size_t offset = size_t{y} * width_;
    auto ints = [&](size_t c) { return reinterpret_cast<int32_t*>(components_[c].plane.get()) + offset; };
    auto floats = [&](size_t c) { return reinterpret_cast<float*>(components_[c].plane.get()) + offset; };
    if (components_.size() == 1 && palette) {
        // Samples are indices into the palette, which gives B, G, R.
        const Component& c = components_[0];
        // Samples are centred on zero, so adding 2^(precision - 1) turns them back into indices:
        // at precision 8 a sample of -128 gives index 0 and 127 gives 255. Values outside the
        // palette are clamped to its first or last entry.
        const int64_t shift = int64_t{1} << (c.precision - 1);
        for (uint32_t x = 0; x < width_; ++x) {
            const int64_t sample = c.coding->reversible ? ints(0)[x] : std::lrint(floats(0)[x]);
            const auto index = static_cast<size_t>(std::clamp<int64_t>(sample + shift, 0, palette->entries - 1));
            const uint8_t* entry = &palette->values[index * 3];
            // columns gives, in R, G, B order, which byte of an entry holds each colour, so taking
            // them in reverse writes B, G, R.
            out[3 * x] = entry[palette->columns[2]];
            out[3 * x + 1] = entry[palette->columns[1]];
            out[3 * x + 2] = entry[palette->columns[0]];
        }
        return;
    }
    // With a colour transform and only 8-bit components, one kernel inverts the transform and
    // writes the B, G, R bytes directly; the reversible flag of component 0 picks the transform
    // for all three components.
    if (colourTransform_ && EightBitComponents()) {
        if (components_[0].coding->reversible)
            kernels.rctToBgr(ints(0), ints(1), ints(2), width_, out);
        else
            kernels.ictToBgr(floats(0), floats(1), floats(2), width_, out);
        return;
    }
    // Here the inverse transform overwrites the row's samples in the three planes, so each row
    // must be stored only once.
    if (colourTransform_) {
        if (components_[0].coding->reversible)
            kernels.inverseRct(ints(0), ints(1), ints(2), width_);
        else
            kernels.inverseIct(floats(0), floats(1), floats(2), width_);
    }
    // Components R, G, B land at bytes 2, 1, 0 of each pixel.
    const size_t step = components_.size();
    for (size_t c = 0; c < components_.size(); ++c) {
        // Component c goes to byte step - 1 - c of each pixel: with three components, component 0
        // lands at byte 2, and a single grey component lands at byte 0.
        uint8_t* channel = out + (step - 1 - c);
        if (components_[c].coding->reversible)
            kernels.toBytes(ints(c), width_, components_[c].precision, channel, step);
        else
            kernels.floatsToBytes(floats(c), width_, components_[c].precision, channel, step);
    }
}

}  // namespace pixio::jp2
