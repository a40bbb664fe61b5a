// What the shock-statement reader (shockstatements.cpp) and the reader of the values part
// of a statement (shockvalues.cpp) share. Not part of the folder's public header.
#pragma once

#include <cstdint>
#include <vector>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "core/ftext.h"
#include "core/status.h"

// The Header Array shock file kept open between statements.
struct ShockFile {
    int32_t unit = 0;
    bool open = false;
    FText<512> name;
};

// One shock statement being read: its kind ('s' shock, 'l' final_level, 'c' change, 'p'
// percent_change, 'a' ashock, 't' tshock), the condensed variable, the chosen components in
// the order given and how they were given, and the values staged for them.
struct ShockStatement {
    ShockStatement(ZkcmRecord& store, const ModelDescription& description, PassTables& tables)
        : cm(store), model(description), layout(tables.layout), pass(tables)
    {
    }
    ZkcmRecord& cm;
    const ModelDescription& model;
    const ModelLayout& layout;
    PassTables& pass;  // the coefficients calculated, and coefficient memory for levels values
    int32_t statement = 0;
    char kind = 's';
    int32_t v = 0;
    std::vector<int32_t> chosen;
    bool numbersGiven = false;   // component numbers or an argument list
    bool argumentList = false;
    bool increasing = true;
    bool select = false;         // "select from" before the values
    bool rate = false;           // a "rate%" statement
    std::vector<float> values;   // one per chosen component when read
};

// Reads the values part of `s` from offset `next` (after "=" and any "select from") up to
// and including ";", and turns final_level, change, percent_change and rate% values into
// shocks with the variable's levels values. False after an error (reported).
bool shockValues(ShockStatement& s, int32_t next, const ShockInput& input, ShockFile& file, Status& errmes);
// Shows the statement with "?" under the word that ends just before `next`.
void markShockWord(const ShockStatement& s, int32_t next, TextView word, Status& errmes);
