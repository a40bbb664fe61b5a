// Method, steps, subintervals and accuracy of a run: the settings of the Command file
// are confirmed or refused by the real program; `yqcaa` refuses what automatic accuracy
// cannot serve.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "command/method.h"
#include "phases/program_fixture.h"

namespace method_test {

namespace {

// `shown` lists texts that must all appear in the output. `words` are extra command-line words and
// default to none, so that most cases can leave them out.
struct Case {
    std::string statements;
    std::vector<std::string> shown;
    std::vector<std::string> words = {};
};

class MethodRun : public ProgramRun {
protected:
    // Runs the statements with the further words: the exit status, the texts shown and,
    // for a refusal, the trace line of the run set-up.
    void expect(const Case& c, int status)
    {
        SCOPED_TRACE(c.statements);
        const auto r = runCommandFile(c.statements, c.words);
        EXPECT_EQ(r.status, status) << r.output;
        for (const std::string& t : c.shown) {
            EXPECT_TRUE(shows(r.output, t)) << "missing: " << t << "\n" << r.output;
        }
        // A failing status alone could come from some other part of the program. The trace line
        // ties the refusal to the run set-up.
        if (status != 0) {
            EXPECT_TRUE(shows(r.output, "(ERROR RETURN FROM ROUTINE: YQONDF)")) << r.output;
        }
    }
    void expectRefused(const Case& c) { expect(c, 1); }
    void expectAccepted(const Case& c) { expect(c, 0); }
};

TEST_F(MethodRun, RefusedStepNumbers)
{
    // Each group of steps is chosen to reach one particular check. For instance "4 4" is all even,
    // so it passes the parity rule of the default method and fails only because equal numbers are
    // not increasing. "2 3 8" is increasing and fails on parity alone. The words -steps=0 replace
    // a valid statement and meet the same lower limit as the statement would.
    const Case cases[] = {
        {"method = gragg ; steps = 2 3 8 ;",
         {"%% For this method, all step numbers must be even or all must be odd.", "(E-Step numbers inconsistent)"}},
        {"method = midpoint ; steps = 1 2 ;", {"(E-Step numbers inconsistent)"}},
        {"steps = 4 4 ;", {"%% Numbers of steps must be in increasing order.", "(E-Step numbers not in increasing order)"}},
        {"steps = 6 4 ;", {"(E-Step numbers not in increasing order)"}},
        {"automatic accuracy = yes ; steps = 4 6 ;",
         {"%% Three different step numbers are required if you specify step numbers and automatic accuracy.",
          "(E-Unexpected number of steps specified)"}},
        {"method = euler ;",
         {"%% Number of steps has not been specified.", "(Put a statement of the form \"steps = ... ;\" in your Command file.)",
          "(E-Number of steps not specified)"}},
        // The option replaces step numbers; it does not stand in for the statement.
        {"method = euler ;", {"(E-Number of steps not specified)"}, {"-steps=2,4"}},
        {"steps = 2 x ;", {"%% Integer number of steps expected but not found.", "(E-integer steps expected)"}},
        {"steps = 2 4 6 8 ;", {"%% At most 3 separate solutions are allowed.", "(E-Too many solutions requested)"}},
        {"steps = ;", {"%% No step numbers present.", "(E-No step numbers)"}},
        {"steps = 2 4 6 ; steps = 2 ;",
         {"%% Only one \"steps = ... ;\" statement is allowed in a Command file.", "(E-Two 'STEPS =' statements)"}},
        {"method = euler ; steps = 0 ;", {"%% Each number of steps must be at least one.", "(E-Number of steps less than one)"}},
        {"method = euler ; steps = 4 ;", {"(E-Number of steps less than one)"}, {"-steps=0"}},
    };
    for (const Case& c : cases) expectRefused(c);
}

TEST_F(MethodRun, TheStatementInErrorIsShown)
{
    const auto r = runCommandFile("method = gragg ;\nsteps = 2 x ;\n");
    // The method statement comes first, so the faulty one is number 2.
    EXPECT_RUN(r, 1, "%% Semantic error in Command file statement number 2");
    // Counting the two leading blanks, "x" is the thirteenth character of the line. The mark must
    // stand under the word that could not be read and not under the start of the statement.
    EXPECT_TRUE(showsMarkUnder(r.output, "  steps = 2 x ;", 13)) << r.output;
}

TEST_F(MethodRun, NewtonWithSeveralStepNumbersIsRefusedWithoutPointingAtTheStatement)
{
    // Both statements are correct by themselves, and only their combination is refused. There is
    // no single statement to blame, so the message must come without a statement number.
    const auto r = runCommandFile("method = newton ;\nsteps = 2 4 ;\n");
    EXPECT_RUN(r, 1, "%% For Newton's method, only one number after steps is allowed, not 2.",
               "(E-Newton's method and nmstsl > 1)");
    EXPECT_FALSE(shows(r.output, "Semantic error in Command file statement")) << r.output;
}

TEST_F(MethodRun, RefusedMethodsAndNewtonSettings)
{
    // Automatic accuracy is asked for once by statement and once by the word -aa, and both must
    // clash with Johansen's method. The cases without a method statement fall to the default,
    // which is not Newton's, so each Newton setting is refused there. "Newton shock = maybe" is
    // given with the right method, so that the check of its value is the one that fails.
    const Case cases[] = {
        {"method = johansen ; automatic accuracy = yes ;",
         {"%% Automatic accuracy cannot be used with Johansen's method", "(E-Johansen and auto accuracy inconsistent)"}},
        {"method = johansen ;", {"(E-Johansen and auto accuracy inconsistent)"}, {"-aa"}},
        {"method = newton ; steps = 2 4 ;",
         {"%% For Newton's method, only one number after steps is allowed, not 2.", "(E-Newton's method and nmstsl > 1)"}},
        {"Newton shock = no ; steps = 2 4 6 ;",
         {"%% For Command file statement \"newton shock =...\" method must be newton.",
          "(E - wrong method for newton shock command)"}},
        {"method = newton ; Newton shock = maybe ; steps = 3 ;",
         {"%% Expect yes or no after \"newton shock =\"", "(E-Newton shock not = yes/no)"}},
        {"Newton steps-per-euler = 3 ; steps = 2 4 6 ;",
         {"(E - wrong method for newton step-per-euler command)"}},
        {"Newton extra-steps-at-end = 3 ; steps = 2 4 6 ;",
         {"%% For CMF statement \"newton extra-steps-at-end =...\" method must be newton.",
          "(E - wrong method for \"newton extra-steps-at-end\" command)"}},
        {"method = newton ; NWT = yes ; steps = 3 ;",
         {"%% NWT = yes ; or NWT option can not be used with \"method = newton\" statement.",
          "(E-NWT not needed with method=newton)"}},
    };
    for (const Case& c : cases) expectRefused(c);
}

TEST_F(MethodRun, RefusedAccuracySettings)
{
    // The prefix ends with a semicolon and a blank, so that a further statement can be joined to
    // it directly. It needs no steps statement, because automatic accuracy supplies step numbers
    // of its own.
    const std::string aa = "automatic accuracy = yes ; ";
    // Limits are tried just outside the accepted range: figures 0 and 7 around 1 to 6, percent 0
    // and 100.5 around the range that ends at 100. The range tests come without the prefix, with
    // steps instead, as their values are checked whether or not accuracy is automatic. Note that
    // "both" is a valid choice for updated values but not for initial ones.
    const Case cases[] = {
        {aa + "accuracy figures = 7 ;",
         {"%% Accuracy figures must be between 1 and 6", "(E-Unexpected Accuracy figures)"}},
        {aa + "accuracy figures = 0 ;", {"(E-Unexpected Accuracy figures)"}},
        {aa + "accuracy percent = -1 ;",
         {"%% Accuracy percent must be positive and not more than 100.", "(E-Unexpected Accuracy percent)"}},
        {aa + "accuracy percent = 100.5 ;", {"(E-Unexpected Accuracy percent)"}},
        // Positive, as the message says: 0 is not.
        {aa + "accuracy percent = 0 ;", {"(E-Unexpected Accuracy percent)"}},
        {aa + "minimum subinterval length = 0 ;", {"(E-Unexpected Min subinterval length)"}},
        {aa + "accuracy criterion = most ;",
         {"%% Unexpected accuracy criterion - expect 'data', 'solution' or 'both'.", "(E-Unexpected accuracy criterion)"}},
        {aa + "minimum subinterval length = -0.5 ;",
         {"%% Minimum subinterval length must be positive.", "(E-Unexpected Min subinterval length)"}},
        {aa + "minimum subinterval fails = maybe ;",
         {"%% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue'.",
          "(E-Unexpected min subint fails value)"}},
        {"range test updated values = yes ; steps = 2 4 6 ;",
         {"%% Unexpected \"range test updated values =\" value.",
          "Expect 'updated', 'extrapolated', 'both', 'none' or 'warn'.", "(E-Unexpected range test upd values)"}},
        {"range test initial values = both ; steps = 2 4 6 ;",
         {"%% Unexpected \"range test initial values =\" value.", "Expect 'yes' or 'no' or 'warn'.",
          "(E-Unexpected range test initial values)"}},
    };
    for (const Case& c : cases) expectRefused(c);
}

TEST_F(MethodRun, RefusedSubintervals)
{
    // More than one subinterval needs at least two solutions to extrapolate from, so "steps = 4"
    // with three subintervals is refused. The last case asks for two by the word -si=2 and must
    // meet the same rule.
    const Case cases[] = {
        {"steps = 2 4 ; subintervals = 0 ;",
         {"%% Error in \"subintervals =\" statement in Command file:", "Number of subintervals must be at least 1.",
          "(E-Subinterval number problem)"}},
        {"method = euler ; steps = 4 ; subintervals = 3 ;",
         {"%% You have specified 3 subintervals but are only doing a single multi-step calculation.",
          "You must extrapolate from 2 or 3 multi-step calculations when you specify more than one subinterval.",
          "(E-Subinterval/steps problem)"}},
        {"method = euler ; steps = 4 ;", {"(E-Subinterval/steps problem)"}, {"-si=2"}},
    };
    for (const Case& c : cases) expectRefused(c);
}

TEST_F(MethodRun, AcceptedSettingsAreConfirmed)
{
    // As in the refusals, the prefix stands alone in one case below, which then shows every
    // default that automatic accuracy brings.
    const std::string aa = "automatic accuracy = yes ; ";
    // Several cases sit exactly on a limit that the refusals cross: 6 figures, 100 percent, and
    // one subinterval with a single solution. Others pin down defaults. Without automatic accuracy
    // the initial values only produce warnings, but with it they are tested, and two subintervals
    // are set. Step numbers 2, 3 and 8 pass for Euler's method though Gragg's refuses them, as the
    // parity rule does not apply there. Percentages are shown with eight figures, so 100 appears
    // as 100.00000 and 1 as 1.0000000.
    const Case cases[] = {
        // Without their statements: Gragg's method, range tests that warn.
        {"steps = 2 4 6 ;",
         {"(Method is gragg.)", "(Extrapolating from 2, 4 and 6-step solutions.)",
          "(Range test of updated or extrapolated values will produce warnings.)",
          "(Range test of initial values will produce warnings.)"}},
        {"method = euler ; steps = 2 3 8 ;",
         {"(Method is euler.)", "(Extrapolating from 2, 3 and 8-step solutions.)"}},
        {"method = midpoint ; steps = 3 5 ; subintervals = 4 ;",
         {"(Method is midpt.)", "(Extrapolating from 3 and 5-step solutions.)", "(Number of subintervals is 4.)"}},
        {"method = euler ; steps = 4 ; subintervals = 1 ; scale equations = yes ;",
         {"(The equations will be scaled before solving.)", "(Doing a single 4-step euler solution.)"}},
        {"method = johansen ;", {"(Using Johansen's method.)"}},
        {"method = newton ; Newton shock = yes ; steps = 3 ;",
         {"(Newton correction added to shocks for each euler step.)", "(Using default Newton steps-per-euler of 2.)"}},
        {"method = newton ; Newton shock = no ; Newton steps-per-euler = 3 ; steps = 5 ;",
         {"(Usual shocks for each euler step.)", "(Newton steps-per-euler set at 3.)",
          "(Using default Newton extra-steps-at-end of 4.)", "(Method is newton.)",
          "(Doing a single 5-step euler solution.)", "(Each euler step followed by 3 newton corrections,",
          "with 4 extra newton corrections after the last step.)"}},
        {aa,
         {"(Automatic accuracy testing will be done.)", "(Using default accuracy figures value of 4.)",
          "(Using default accuracy criterion DATA.)", "(Will STOP - the default - if minimum subinterval length fails.)",
          "(Will range test both updated and extrapolated values.)", "(Extrapolating from 2, 4 and 6-step solutions.)",
          "(Setting 2 subintervals initially, by default.)", "(Will range test initial values.)"}},
        {aa + "accuracy figures = 6 ; accuracy percent = 100 ; accuracy criterion = solution ;",
         {"(Accuracy figures set at 6.)", "(Accuracy percent set at 100.00000.)",
          "(Accuracy criterion is the SOLUTION.)"}},
        {aa + "accuracy percent = 1 ; minimum subinterval fails = continue ;",
         {"(Accuracy percent set at 1.0000000.)", "(Will CONTINUE if minimum subinterval length fails.)"}},
        {"steps = 2 4 6 ; range test updated values = warn ; range test initial values = no ;",
         {"(Range test of updated or extrapolated values will produce warnings.)",
          "(Will not range test initial values.)"}},
        {"steps = 2 4 6 ; range test updated values = no ; range test initial values = yes ;",
         {"(Will range test neither updated nor extrapolated values.)", "(Will range test initial values.)"}},
        {"steps = 2 4 6 ; range test updated values = updated ;", {"(Will only range test updated values.)"}},
        {"steps = 2 4 6 ; range test updated values = extrap ;",
         {"(Will only range test extrapolated updated values.)"}},
        // The method "path" is offered by debug option 130; its subintervals need no extrapolation.
        {"method = path ; subintervals = 3 ;", {"(Method is path.)", "(Number of subintervals is 3.)"}, {"-deb=130"}},
    };
    // Exit status 0 is required, so each run must get through to its end with these settings and
    // not merely confirm them.
    for (const Case& c : cases) expectAccepted(c);
}

// These cases call `yqcaa` directly instead of running the program, so the fixture has to supply
// only captured output.
class AutomaticAccuracyCheck : public CleanRun {};

TEST_F(AutomaticAccuracyCheck, RefusesWhatItCannotServe)
{
    // One row holds the settings to pass and the status expected; an empty status means that
    // automatic accuracy is allowed.
    struct Refusal {
        int32_t newton, lmc, nud;
        char sup;
        const char* status;
    };
    // The first row breaks several rules at once and expects the Newton status, so that check
    // comes before the low-memory and final-update ones. The rows after it drop one obstacle at a
    // time until the last is accepted.
    const Refusal cases[] = {
        {1, 1, 1, 'a', "E-Aut acc and Newton incompatible"},
        {0, 1, 0, 'a', "E-Aut acc and low memory options incompatible"},
        {0, 0, 1, 'a', "E-Aut acc and NUD incompatible"},
        {0, 0, 0, 'l', "E-Aut acc and SUP,SSL incompatible"},
        {0, 0, 0, 'n', ""},
    };
    for (const Refusal& c : cases) {
        Status errmes;
        // The flag is turned round here: `nud` set to 1 in a row means no final updates, while the
        // argument is 1 when they are done. The three zeros in the middle keep the settings not
        // tried here switched off.
        yqcaa(c.newton, c.lmc, 0, 0, 0, c.nud != 0 ? 0 : 1, c.sup, 'n', errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // Output is collected over the whole loop, so the message is looked for once, after all rows
    // have run.
    EXPECT_TRUE(shows(output(), "%% Automatic accuracy cannot be used when not doing final updates.")) << output();
}

}  // namespace

}  // namespace method_test
