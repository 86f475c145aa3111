#include "ScriptReader.h"

#include <cstring>

ScriptReader::ScriptReader(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}

ScriptReader::~ScriptReader()
{
    if (file)
        std::fclose(file);
}

int ScriptReader::NextChar()
{
    int c = hasPending ? pending : std::getc(file);
    hasPending = false;
    if (c != '\r')
        return c;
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
    while (line.size() < kLineBuffer - 1) {
        int c = NextChar();
        if (c == EOF)
            break;
        readAny = true;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    size_t nul = line.find('\0');
    if (nul != std::string::npos)
        line.resize(nul);
    return readAny;
}
