#pragma once
// Reads a script file the way the playlist loader expects lines: text mode
// (a carriage return before a line feed is dropped, so scripts written on
// either platform read alike), pieces of at most 2047 characters (a longer
// line arrives as several pieces), each ending at its newline, and a piece
// that holds a NUL byte ends there.
#include <cstdio>
#include <string>

class ScriptReader {
public:
    static constexpr size_t kLineBuffer = 2048;

    explicit ScriptReader(const std::string& path);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    bool IsOpen() const { return file != nullptr; }
    // Next piece into line; false at the end of the file. A UTF-8 byte-order
    // mark at the start of the file is not part of the first line.
    bool ReadLine(std::string& line);
    // The number (from 1) of the file's line that the last piece belongs to.
    int LineNumber() const { return lineNumber; }

private:
    int NextChar();

    std::FILE* file = nullptr;
    int pending = EOF;
    bool hasPending = false;
    int lineNumber = 0;
    // The last piece ended its line: the next piece starts a new one.
    bool lineEnded = true;
};
