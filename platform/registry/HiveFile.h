#pragma once
// Reading and writing one hive file. Reads need no lock: writers replace the
// file in one rename, so a reader sees the old hive or the new one, never
// half of one. Writers read, change and write back while holding the hive's
// lock, so that two processes writing at once both keep their changes.
#include "HiveDocument.h"
#include "RegistryStatus.h"

#include <functional>
#include <string>

namespace platform::registry {

class HiveFile {
public:
    explicit HiveFile(Hive hive);

    // A missing file is an empty hive. UnreadableHive when the file is not a
    // hive (corrupt, not a regular file, too large, I/O error); AccessDenied
    // when this user may not read it.
    Status Load(HiveDocument& document) const;

    // Changes the hive under its lock: loads it, calls change, and writes the
    // document back when change succeeds and sets changed. Any status other
    // than Success from change abandons the update and is returned. A hive
    // that cannot be loaded is never rewritten: the update fails with the
    // load's status and the file stays as it is for a person to mend.
    // AccessDenied when the hive's folder or lock cannot be made or written;
    // WriteFailed when the new file cannot be written.
    using Change = std::function<Status(HiveDocument& document, bool& changed)>;
    Status Update(const Change& change) const;

private:
    Status WriteAtomically(const std::string& text) const;

    std::string path;
};

}  // namespace platform::registry
