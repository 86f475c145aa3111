#pragma once
// The temporary script the menu hands to the program: a new file "~ts..." in
// the script folder (the user's temporary folder followed by "scripts"),
// written as text with CR LF line ends under a header stamped with the UTC
// time.
#include <cstdio>
#include <string>

namespace seqmenu {

class ScriptFile {
public:
    enum class Result { Created, CannotCreate, CannotOpen };

    ScriptFile() = default;
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Creates the file, opens it and writes the header.
    Result Create();
    // Writes text, each line feed as CR LF.
    void Write(const std::string& text);
    // Flushes and closes the file; an abandoned script is closed by the
    // destructor and stays behind, possibly empty.
    void Close();

    const std::string& Path() const { return path; }

    // The script folder, ending with '/'; created when missing (a failure
    // shows up when the file cannot be made).
    static std::string Folder();

private:
    std::string path;
    std::FILE* file = nullptr;
};

}  // namespace seqmenu
