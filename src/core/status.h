// The status text `errmes`: 70 characters passed as the last argument of every
// operation that can fail. First character 'E': a fatal error (the caller writes its
// trace line with `peret` and returns at once); 'W': a warning (never unwinds);
// anything else: success. Callers start it blank; a callee writes it only to report.
#pragma once

#include "core/ftext.h"

class Status : public FText<70> {
public:
    using FText<70>::FText;
    using FText<70>::operator=;
    Status() = default;

    bool failed() const { return (*this)[0] == 'E'; }
    bool warned() const { return (*this)[0] == 'W'; }
    bool ok() const { return !failed() && !warned(); }
    void set(TextView t) { *this = t; }
    void clear() { blank(); }
};
