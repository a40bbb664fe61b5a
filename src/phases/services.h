// Short operations of the main program that other subsystems call because they reach the
// model's own tables and stores: copies of a coefficient or an update array into part of
// a caller's vector, and the post-simulation letters of sets, subsets and coefficients.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// A caller's vector, its length and the position a copy into it starts from.
template <class T>
struct VectorFrom {
    int32_t length;
    VecView<T> vector;
    int32_t from;
};
// Coefficient N copied whole, column-major, into `real` (a real coefficient) or `integer`
// (an integer one) from each one's start. The coefficient table and the sets describe the
// coefficient.
void yqctri(const Zvinc1Description& model, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
            VectorFrom<float> real, VectorFrom<int32_t> integer, Status& errmes);
// The update array of coefficient N copied whole into V from position J (length L).
void yqutv(const Zvinc1Description& model, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
           int32_t L, VecView<float> V, int32_t J, Status& errmes);
// The post-simulation letter ('y' or 'n') of set N of `model`; 'n' when N is 0 or negative.
void tbsstp(const ModelDescription& model, int32_t N, TextRef letter);
// The same for subset N.
void tbsssp(const ModelDescription& model, int32_t N, TextRef letter);
// The same for coefficient N.
void tbscsp(const ModelDescription& model, int32_t N, TextRef letter);
