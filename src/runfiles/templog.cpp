// The temporary log (zktlog, zkplog, zktlg): a file with a temporary name that catches
// all output from the first line of the run until the user's log file takes it over
// (copied up to the marker line, then deleted) or the run decides it needs none.
// Writes `zktlogFile`, the log state and unit (run flag 19, run integer 3) and switches
// the reporting of file openings (run flag 15) off while it opens its file.
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

constexpr int kOpenAttempts = 200;
constexpr TextView kMarker = "$$$XYXYXY$$$";

// The folder the temporary log was to be made in, and the system's reason for refusing it.
void sayWhyNoTemporaryLog(TextView tried)
{
    std::error_code failed;
    const std::filesystem::path path(tried.trimmedStr());
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    const std::string folder = (failed ? path : absolute).parent_path().string();
    std::string line = "  (No file can be made in the folder '" + folder + "'.";
    const unitio::OsFailure refusal = unitio::takeOpenRefusal();
    if (refusal.errnum != 0) line += std::string(" The system's reason: ") + std::strerror(refusal.errnum) + ".";
    zktowe("t", 0, "x", line + ")");
}

// Copies the temporary log's lines up to the marker into `unit`.
void copyUpToMarker(int32_t temporary, int32_t unit, Status& errmes)
{
    std::string text;
    for (;;) {
        const int iostat = unitio::readLine(temporary, text);
        if (iostat == unitio::kEndOfFile) {
            zkeofe(temporary, errmes);
            return peretm("ZKPLOG", errmes);
        }
        if (iostat != unitio::kOk) {
            zkrerr(temporary, iostat, errmes);
            return fault::fail("ZKPLOG", "E--READ ERROR", errmes, fault::plain);
        }
        const TextView line(text);
        if (sameText(line, kMarker)) return;
        const int written = unitio::writeLine(unit, line.trimmed().sv());
        if (written != unitio::kOk) {
            zkwerr(unit, written, errmes);
            return peretm("ZKPLOG", errmes);
        }
    }
}

}  // namespace

int32_t temporaryLogUnit() { return zktlogFile.unit; }

void zktlog(TextView banner, Status& errmes)
{
    int32_t unit = 0;
    zkunit("new", unit, errmes);
    if (failed("ZKTLOG", errmes)) return;
    FText<4> suffix;
    int32_t suffixLength = 0;
    zksuf("log", suffix, suffixLength, errmes);
    if (failed("ZKTLOG", errmes)) return;

    zksefo(false);
    int32_t ok = 0;
    FText<512> name;  // each attempt avoids the name the one before it tried
    for (int attempt = 1; attempt <= kOpenAttempts && ok != 1; ++attempt) {
        const FText<512> tried = name;
        zktmn2(suffix, tried, name, errmes);
        if (errmes.failed()) break;
        int32_t width = 0;
        opseq2(unit, name, "nwk", "formatted", 0, width, ok, true, errmes);
        if (errmes.failed()) break;
    }
    zksefo(true);
    if (failed("ZKTLOG", errmes)) return;
    if (ok != 1) {
        sayWhyNoTemporaryLog(name);
        return fault::fail("ZKTLOG", "E-Unable to open temporary log file", errmes, fault::plain);
    }

    zkslog(true, unit, 'b', errmes);
    if (failed("ZKTLOG", errmes)) return;
    zktlogFile.unit = unit;
    writeLogCreationLines(unit, banner, errmes);
    if (failed("ZKTLOG", errmes)) return;
}

void zkplog(int32_t unit, Status& errmes)
{
    bool silent = false;
    zksil(silent, errmes);
    char state = 'n';
    int32_t logUnit = 0;
    if (!errmes.failed()) zklog(state, logUnit, errmes);
    if (failed("ZKPLOG", errmes)) return;
    if (state != (silent ? 'l' : 'b') || zktlogFile.unit == 0) return fault::fail("ZKPLOG", "E-Unexpected TLOGCH", errmes, fault::internal);

    const int32_t temporary = zktlogFile.unit;
    const int written = unitio::writeLine(temporary, kMarker.sv());
    if (written != unitio::kOk) {
        zkwerr(temporary, written, errmes);
        return peretm("ZKPLOG", errmes);
    }
    zkrew(temporary, errmes);
    if (failed("ZKPLOG", errmes)) return;
    copyUpToMarker(temporary, unit, errmes);
    if (errmes.failed()) return;
    clseq(temporary, "delete", errmes);
    if (failed("ZKPLOG", errmes)) return;
    zktlogFile.reset();
}

void zktlg(int32_t& open, int32_t keep, Status& errmes)
{
    if (open != 0) {
        char state = 'n';
        int32_t unit = 0;
        zklog(state, unit, errmes);
        if (failed("ZKTLG", errmes)) return;
        if (state != 'b') return fault::fail("ZKTLG", "E-Unexpected TLOGCH", errmes, fault::internal);
        if (keep == 0) {
            clseq(zktlogFile.unit, "delete", errmes);
            if (failed("ZKTLG", errmes)) return;
            zkslog(false, 0, ' ', errmes);
            zktlogFile.reset();
        }
        open = 0;
    }
    zklfrp(errmes);
    if (failed("ZKTLG", errmes)) return;
}
