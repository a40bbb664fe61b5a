// Whether a program's output holds a text, however the message engine broke its lines: a
// word longer than a line (a file name in a deep temporary folder) is broken inside.
#pragma once

#include <string>

// The text with every run of blanks and line breaks made one blank.
inline std::string flattened(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The text without blanks and line breaks.
inline std::string compacted(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r') out += c;
    return out;
}

// Whether the output holds `expected`, however the lines were broken: a word longer than
// a line (a file name in a deep temporary folder) is broken inside, so the comparison
// without any blanks decides when the one with blanks made single does not.
inline bool shows(const std::string& output, const std::string& expected)
{
    return flattened(output).find(flattened(expected)) != std::string::npos ||
           compacted(output).find(compacted(expected)) != std::string::npos;
}
