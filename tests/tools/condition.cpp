// vask_condition [-f EQFILE ENVFILE] [--tags | NOMINAL...]: how well the first step's LHS of the
// synthetic VASK description determines its endogenous variables under its closure. The
// description is written in a scratch folder and its Johansen run there writes the whole LHS
// on an Equations file and saves the closure; with -f, those files come from a run of the
// description ("equations file = NAME ;" and "save environment file NAME ;"). Prints the
// condition estimate of the endogenous columns after row and column scaling (Ruiz's, then
// every column to a 1-norm of 1; the writer's gate refuses one above 1e4), the smallest
// pivots, and the largest components of the near-null direction (right vector: variables,
// left vector: equations). With NOMINAL patterns (variable names, "*" matching any run of
// characters), also the homogeneity report: every component of a matching variable,
// exogenous ones too, moved by 1 and the rest by 0, the equation blocks whose rows are then not satisfied (residual relative to
// the row's largest entry above 1e-4), the worst first, and the entries of the worst row of
// the first 20 of them. With --tags, the nominal variables are those the description tags
// nominal.
// Example: vask_condition natphi 'p1*' p0a 'ps*' 'pw*' '*rev*'
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "phases/foundationslots.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

using vaskcondition::Block;

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
constexpr double kHomogeneityTolerance = 1e-4;
constexpr int kRowsShown = 20;

void printComponents(const char* title, const std::vector<vaskcondition::Component>& components,
                     const std::vector<Block>& blocks)
{
    std::printf("%s\n", title);
    for (const vaskcondition::Component& c : components)
        std::printf("  %-32s %+.3f\n", vaskcondition::componentName(blocks, c.index).c_str(), c.value);
}

void printHomogeneity(const CscMatrix& lhs, const std::vector<std::string>& patterns, const std::vector<Block>& equations,
                      const std::vector<Block>& variables)
{
    // The columns of every variable whose name matches a pattern.
    std::vector<bool> nominal;
    std::printf("\nNominal variables:");
    for (const Block& b : variables) {
        bool matches = false;
        for (const std::string& p : patterns) matches = matches || fnmatch(p.c_str(), b.name.c_str(), 0) == 0;
        if (matches) std::printf(" %s", b.name.c_str());
        nominal.insert(nominal.end(), static_cast<std::size_t>(b.components()), matches);
    }
    const std::vector<vaskcondition::BlockResidual> offenders =
        vaskcondition::homogeneityOffenders(vaskcondition::homogeneityResiduals(lhs, nominal), equations,
                                            kHomogeneityTolerance);
    std::printf("\nEquation blocks not homogeneous (%zu): rows above 1e-4, worst residual, worst row\n", offenders.size());
    for (const vaskcondition::BlockResidual& b : offenders)
        std::printf("  %-20s %6d  %.2e  %s\n", b.block.c_str(), b.offending, b.worst,
                    vaskcondition::componentName(equations, b.worstRow).c_str());
    // The entries of the worst rows, nominal columns marked "N".
    std::printf("\nThe worst rows of the first %d blocks: their entries (N: nominal)\n", kRowsShown);
    for (std::size_t k = 0; k < std::min(offenders.size(), static_cast<std::size_t>(kRowsShown)); ++k) {
        std::printf("  %s:", vaskcondition::componentName(equations, offenders[k].worstRow).c_str());
        for (const auto& [column, value] : vaskcondition::rowEntries(lhs, offenders[k].worstRow))
            std::printf(" %s %.4g%s", vaskcondition::componentName(variables, column).c_str(), value,
                        nominal[static_cast<std::size_t>(column - 1)] ? " N" : "");
        std::printf("\n");
    }
}

// The names of the variables the description tags nominal.
std::vector<std::string> taggedNominal()
{
    const std::vector<auxfixture::Variable> vars = vaskequations::variables();
    std::vector<std::string> names;
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V)
        if (vaskequations::tag(V) == vaskequations::Tag::nominal) names.push_back(vars[static_cast<std::size_t>(V - 1)].name);
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const std::vector<std::string> words(argv + 1, argv + argc);
    const bool fromFiles = !words.empty() && words[0] == "-f";
    if (fromFiles && words.size() < 3) {
        std::fprintf(stderr, "usage: vask_condition [-f EQFILE ENVFILE] [--tags | NOMINAL...]\n");
        return 1;
    }
    std::vector<std::string> patterns(words.begin() + (fromFiles ? 3 : 0), words.end());
    if (patterns.size() == 1 && patterns[0] == "--tags") patterns = taggedNominal();
    try {
        const vaskfixture::Description d = vaskfixture::describe(kParts);
        const std::vector<Block> equations = vaskcondition::equationBlocks(d);
        const std::vector<Block> variables = vaskcondition::variableBlocks(d);
        const vaskcondition::FirstStep step =
            fromFiles ? vaskcondition::FirstStep{vaskcondition::readEquationsFile(words[1]),
                                                 vaskcondition::closureColumns(words[2], variables)}
                      : vaskcondition::firstStep(d);
        std::printf("LHS: %d rows, %d columns, %d entries; %zu columns exogenous\n", step.lhs.rows, step.lhs.cols,
                    step.lhs.nonzeros(), step.exogenous.size());

        const vaskcondition::Conditioning c = vaskcondition::conditioning(step.lhs, step.exogenous);
        std::printf("Condition estimate after row and column scaling: %.2e (at most %.0e passes)\n", c.estimate,
                    vaskcondition::kConditionLimit);
        std::printf("Pivots below %.0e: %d; the smallest: equation, variable\n",
                    vaskcondition::kSmallPivot, c.smallPivots);
        for (const vaskcondition::Conditioning::Pivot& p : c.pivots)
            std::printf("  %.2e  %-24s %s\n", p.magnitude, vaskcondition::componentName(equations, p.row).c_str(),
                        vaskcondition::componentName(variables, p.column).c_str());
        printComponents("Near-null direction, variables (right vector):", c.columns, variables);
        printComponents("Near-null direction, equations (left vector):", c.rows, equations);
        if (!patterns.empty()) printHomogeneity(step.lhs, patterns, equations, variables);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vask_condition: %s\n", e.what());
        return 1;
    }
    return 0;
}
