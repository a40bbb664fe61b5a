// A small list of condensed and backsolved variables without arguments, so that a
// component's text is the variable's bare name: enough for the operations that walk the
// retained components and name them in messages.
#pragma once

#include <string>
#include <vector>

#include "core/farray.h"
#include "core/ftext.h"
#include "simulation/multistep.h"

struct ListedFixture {
    TextArray names, types, letters, elementNames;
    Vec<int32_t> components, argCounts, argSets, setSizes, elementAddresses;

    // One entry per variable: name, change type and number of components.
    struct Variable {
        std::string name;
        char type;
        int32_t components;
    };
    explicit ListedFixture(const std::vector<Variable>& variables)
    {
        const int n = static_cast<int>(variables.size());
        names.resize(15, n);
        types.resize(1, n);
        components.allocate({n});
        argCounts.allocate({n});
        argSets.allocate({1});
        setSizes.allocate({1}, 1);
        elementAddresses.allocate({1});
        letters.resize(1, 1);
        elementNames.resize(12, 1);
        for (int v = 1; v <= n; ++v) {
            names(v) = TextView(variables[v - 1].name);
            types(v) = TextView(std::string(1, variables[v - 1].type));
            components(v) = variables[v - 1].components;
        }
    }
    ListedVariables list() const
    {
        ListedVariables l;
        l.count = components.extent(1) > 0 ? static_cast<int32_t>(components.extent(1)) : 0;
        l.names = names;
        l.components = components;
        l.types = types;
        l.argCounts = argCounts;
        l.argSets = argSets;
        l.setSizes = setSizes;
        l.setLetters = letters;
        l.elementAddresses = elementAddresses;
        l.elementNames = elementNames;
        return l;
    }
    int32_t retained() const
    {
        int32_t total = 0;
        for (int32_t c : components) total += c;
        return total;
    }
};
