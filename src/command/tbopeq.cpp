// `tbopeq`: a new Equations file and the model's identification from the terminal.
// No shared records.
#include "command/tbopeq.h"

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "text/answers.h"

// Runs the dialogue in a fixed order: the Equations file is opened first, since without it there
// is no point in asking about the model, and a file that does not open ends in a fault. The name,
// version and identifier follow, each question asked and read only while errmes is clean, so the
// first failure silences the rest. One answer buffer serves both texts, which is why each is
// copied out at once.
void tbopeq(int32_t unit, TextView suffix, TextRef name, TextRef modelName, int32_t& version, TextRef identifier,
            Status& errmes)
{
    zkto1("\\n  THE EQUATIONS FILE TO BE CREATED\\n%s", "  --------------------------------", 0, errmes);
    int32_t ok = 0;
    if (!errmes.failed()) opapps(unit, "new", "unformatted", suffix, name, ok, errmes);
    if (failed("TBOPEQ", errmes)) return;
    if (ok == 0) {
        return fault::fail("TBOPEQ", "E-UNABLE TO OPEN THE NEW EQUATIONS FILE", errmes, fault::plain);
    }
    FText<512> answer;
    zkto("\\n Type in the name of the model.", errmes);
    if (!errmes.failed()) zkincs(answer, errmes);
    modelName = answer;
    if (!errmes.failed()) zkto("\\n Type in the VERSION number for the model.", errmes);
    if (!errmes.failed()) zkinnt(version, errmes);
    if (!errmes.failed()) zkto1(" Version is %i.", " ", version, errmes);
    if (!errmes.failed()) zkto("\\n Type in the MODEL IDENTIFIER for this version of the model.", errmes);
    if (!errmes.failed()) zkincs(answer, errmes);
    identifier = answer;
    if (errmes.failed()) peret("TBOPEQ");
}
