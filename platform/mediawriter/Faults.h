#pragma once
// Test hook of the media-writer layer: any operation can be made to fail, so
// that every failure a caller reports can be shown to appear.
#include <cstddef>

namespace platform::mediawriter {

enum class Operation {
    CreateProfileManager,
    QueryProfileManager2,
    SetSystemProfileVersion,
    LoadProfileByID,
    CreateWriter,
    SetProfile,
    GetInputCount,
    GetInputProps,
    GetType,
    GetMediaType,
    SetMediaType,
    SetInputProps,
    SetOutputFilename,
    BeginWriting,
    AllocateSample,
    GetBufferAndLength,
    WriteSample,
    EndWriting,
};
constexpr size_t kOperationCount = static_cast<size_t>(Operation::EndWriting) + 1;

// The call of operation that follows `after` successful calls fails with
// E_FAIL before doing anything; later calls succeed again. A new plan for the
// same operation replaces the old one.
void FailCall(Operation operation, int after = 0);
// Drops every planned failure.
void ClearFaults();

// Used by the layer's operations: true when this call is to fail.
bool FaultInjected(Operation operation);

}  // namespace platform::mediawriter
