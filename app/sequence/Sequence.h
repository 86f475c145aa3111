#pragma once
// One playlist entry: a directory, a frame-name pattern in hash form
// ("take1.####.tga") and printf form ("take1.%04d.tga"), and the frames to
// play. The frames are kept as a range, so a sequence of two billion frames
// costs no more memory than one of three.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Sequence {
public:
    // Builds the sequence from one script line. Diagnostic() is empty when
    // the line was accepted and says why otherwise.
    explicit Sequence(std::string_view line);
    virtual ~Sequence() = default;

    const std::string& Diagnostic() const { return diagnostic; }
    // True when the line was refused as a faulty sequence line (not an
    // empty or comment line).
    bool IsFaulty() const { return faulty; }
    // A relative directory is taken relative to folder (ending with '/');
    // an absolute one is kept.
    void ResolveDirectory(const std::string& folder);

    int64_t GetFrameCount() const { return frameCount; }
    void GetFirstFrameName(std::string& name);
    void ResetEnumeration() { cursor.reset(); }
    void GetNextFrameName(std::string& name);
    // True while an enumeration is under way (the cursor is on a frame).
    bool IsEnumerating() const { return cursor.has_value(); }

    // Name of the frame at position index (0 .. GetFrameCount() - 1).
    std::string FrameName(int64_t index) const;
    // The frame number of the frame at position index.
    int64_t FrameNumber(int64_t index) const { return firstFrame + index; }
    // True when fileName (without directory) is the name of one of the
    // sequence's frames.
    bool NamesFrame(std::string_view fileName) const;

    const std::string& GetDirectory() const { return directory; }
    const std::string& GetHashName() const { return hashName; }
    const std::string& GetPattern() const { return pattern; }
    const std::string& GetDescription() const { return description; }
    int GetFirstHash() const { return firstHash; }
    int GetLastHash() const { return lastHash; }

private:
    void Build(std::string_view line);
    bool SplitName(std::string_view name);
    void BuildForms(std::string_view name);
    void FormsFromHash();
    void FormsFromPrintf();
    std::string FormatHash(int frame) const;
    std::string FormatFrame(int frame) const;

    std::string diagnostic;
    bool faulty = false;
    std::string description;
    std::string directory;
    std::string fileName;
    std::string hashName;
    std::string pattern;
    int firstHash = -1;
    int lastHash = -1;
    bool hashGiven = false;
    int firstFrame = 0;
    int64_t frameCount = 0;
    std::optional<int64_t> cursor;
};
