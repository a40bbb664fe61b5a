// The equations of the model as the generated half builds them: the equation drivers, each
// a constant table of equations and terms walked in order, and the submatrix procedures
// of their generated terms. Before the first driver of a pass the main program sets TOTNZ
// to 0, positions the Auxiliary Statement file at "BEQS" and fills the pass's
// EquationPass; it calls the drivers in order while the status does not begin with 'E'.
//   m00014, m00015       the first two equation drivers (equations 9 to 56)
//   m00014Equations, m00015Equations  their tables, for the tests of the call order
//   s00398 ... s00487    the submatrix procedures of their generated terms
//   s00499 ... s00530    submatrix procedures of the third driver's equations
//   walkEquations        the driver frame; runSubmatrix the submatrix frame
//   ProgramEquations     the run's executors behind the drivers (yqcsm2, yqanz2, zkto1, counts)
//   modelEquationPass    the pass over the model tables and the drivers' row buffers
#pragma once

#include <span>

#include "generated/equations/eqdriver.h"
#include "generated/equations/programequations.h"
#include "generated/equations/submatrix.h"

namespace generated::equations {

void m00014(const EquationPass& pass, Status& errmes);
void m00015(const EquationPass& pass, Status& errmes);

std::span<const DriverEquation> m00014Equations();
std::span<const DriverEquation> m00015Equations();

SubmatrixFunction s00398, s00401, s00409, s00419, s00424, s00425, s00426, s00432, s00433, s00434;
SubmatrixFunction s00440, s00441, s00442, s00443, s00448, s00455, s00458, s00461, s00464, s00465, s00466, s00467,
    s00468, s00469, s00470, s00471, s00472, s00478, s00483, s00484, s00487;
SubmatrixFunction s00499, s00500, s00501, s00502, s00503, s00504, s00505, s00506, s00507, s00509, s00510, s00511,
    s00512, s00513, s00514, s00515, s00516, s00517, s00518, s00519, s00520, s00521, s00522, s00523, s00524, s00525,
    s00526, s00527, s00528, s00529, s00530;

}  // namespace generated::equations
