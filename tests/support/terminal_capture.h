// Catches what the run writes to the terminal while the object lives, so that a test can
// read the lines back (or keep expected trace lines off the test's own output).
#pragma once

#include <cstdio>
#include <string>

#include "fileio/unitio.h"

class TerminalCapture {
public:
    TerminalCapture() : file_(std::tmpfile()) { unitio::setTerminalOutput(file_); }
    ~TerminalCapture()
    {
        unitio::setTerminalOutput(nullptr);
        std::fclose(file_);
    }
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    // Everything written so far.
    std::string text() const
    {
        std::fflush(file_);
        std::string all;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) all += static_cast<char>(c);
        return all;
    }

private:
    std::FILE* file_;
};
