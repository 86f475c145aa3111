#pragma once
// The file a render writes into: a hidden file beside the movie, renamed to
// the movie's name only once the movie is complete. A movie of that name
// survives a render that fails or is killed, and no unplayable file is ever
// left at the movie's name. A file that is not kept is removed.
#include <string>

class TemporaryMovie {
public:
    explicit TemporaryMovie(std::string moviePath);
    ~TemporaryMovie();
    TemporaryMovie(const TemporaryMovie&) = delete;
    TemporaryMovie& operator=(const TemporaryMovie&) = delete;

    // Creates the hidden file in the movie's folder; false with errno set
    // when the folder cannot take it or the movie's name is a folder.
    bool Create();
    // The file the writer is to write.
    const std::string& Path() const { return path; }
    const std::string& MoviePath() const { return moviePath; }
    // Renames the file to the movie's name, replacing a movie there; false
    // with errno set when that fails (the file is then removed).
    bool Keep();
    // Removes the file, if there is one.
    void Discard();

private:
    std::string moviePath;
    std::string path;
};
