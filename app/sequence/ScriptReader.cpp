/*
 * Reads a script in pieces much as text-mode fgets would. NextChar turns "\r\n" into '\n' and
 * keeps a lone '\r', holding the character after it for the next call. ReadLine gathers characters
 * up to a newline or the buffer limit, drops a leading byte-order mark, counts file lines across
 * split pieces and cuts the piece at a NUL.
 */
#include "ScriptReader.h"

#include <cstring>

namespace {

// Written first by editors that save UTF-8 "with signature".
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

ScriptReader::ScriptReader(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}

ScriptReader::~ScriptReader()
{
    if (file)
        std::fclose(file);
}

int ScriptReader::NextChar()
{
    // pending is the character read after a lone '\r', to be returned next.
    int c = hasPending ? pending : std::getc(file);
    hasPending = false;
    if (c != '\r')
        return c;
    // "\r\n" gives '\n'; "\rX" gives '\r' now and X on the next call.
    int next = std::getc(file);
    if (next == '\n')
        return '\n';
    pending = next;
    hasPending = true;
    return '\r';
}

bool ScriptReader::ReadLine(std::string& line)
{
    line.clear();
    if (!file)
        return false;
    bool readAny = false;
    // At most 2047 characters are read, the text a 2048-byte fgets buffer holds.
    while (line.size() < kLineBuffer - 1) {
        int c = NextChar();
        if (c == EOF)
            break;
        readAny = true;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (!readAny)
        return false;
    if (lineNumber == 0 && line.rfind(kByteOrderMark, 0) == 0)
        line.erase(0, std::strlen(kByteOrderMark));
    // A piece that continues a longer line keeps that line's number: a 3000-character first line
    // arrives as two pieces, both numbered 1.
    if (lineEnded)
        ++lineNumber;
    lineEnded = !line.empty() && line.back() == '\n';
    // Truncating comes after lineEnded is set, so a NUL does not hide the newline from the line
    // count.
    size_t nul = line.find('\0');
    if (nul != std::string::npos)
        line.resize(nul);
    return true;
}
