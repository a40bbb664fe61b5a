// The equations of the model as the generated half builds them: the equation drivers, each
// a constant table of equations and terms walked in order, and the submatrix procedures
// of their generated terms. Before the first driver of a pass the main program sets TOTNZ
// to 0, positions the Auxiliary Statement file at "BEQS" and fills the pass's
// EquationPass; it calls the drivers in order while the status does not begin with 'E'.
//   m00014, m00015       the first two equation drivers (equations 9 to 56)
//   m00016               the third: E_x5a, E_x6a, market clearing and E_x0impa (57 to 67)
//   m00017               the fourth: imports, prices, factor and tax revenues (68 to 78)
//   m00018               the fifth: labour, capital, demand aggregates and trade (79 to 95)
//   m000NNEquations      each driver's table, for the tests of the call order
//   s00398 ... s00487    the submatrix procedures of their generated terms
//   s00499 ... s00540    submatrix procedures of the third driver's equations
//   s00542 ... s00592    those of the fourth, s00595 ... s00641 those of the fifth
//   m00019, m00020       the sixth and seventh drivers: trade, international flows and the
//                        national aggregates (equations 96 to 127); s00654 ... s00755 their procedures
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
void m00016(const EquationPass& pass, Status& errmes);
void m00017(const EquationPass& pass, Status& errmes);
void m00018(const EquationPass& pass, Status& errmes);

std::span<const DriverEquation> m00014Equations();
std::span<const DriverEquation> m00015Equations();
std::span<const DriverEquation> m00016Equations();
std::span<const DriverEquation> m00017Equations();
std::span<const DriverEquation> m00018Equations();

SubmatrixFunction s00398, s00401, s00409, s00419, s00424, s00425, s00426, s00432, s00433, s00434;
SubmatrixFunction s00440, s00441, s00442, s00443, s00448, s00455, s00458, s00461, s00464, s00465, s00466, s00467,
    s00468, s00469, s00470, s00471, s00472, s00478, s00483, s00484, s00487;
SubmatrixFunction s00499, s00500, s00501, s00502, s00503, s00504, s00505, s00506, s00507, s00509, s00510, s00511,
    s00512, s00513, s00514, s00515, s00516, s00517, s00518, s00519, s00520, s00521, s00522, s00523, s00524, s00525,
    s00526, s00527, s00528, s00529, s00530;
SubmatrixFunction s00531, s00532, s00533, s00534, s00535, s00536, s00537, s00540;
SubmatrixFunction s00542, s00548, s00549, s00550, s00551, s00556, s00558, s00559, s00560, s00561, s00566, s00567,
    s00577, s00578, s00580, s00581, s00584, s00589, s00590, s00591, s00592;
SubmatrixFunction s00595, s00596, s00598, s00604, s00605, s00606, s00607, s00615, s00620, s00627, s00628, s00630,
    s00631, s00640, s00641;

void m00019(const EquationPass& pass, Status& errmes);
void m00020(const EquationPass& pass, Status& errmes);
std::span<const DriverEquation> m00019Equations();
std::span<const DriverEquation> m00020Equations();

SubmatrixFunction s00654, s00655, s00656, s00657, s00658, s00659, s00660, s00661, s00662, s00663, s00664, s00665,
    s00666, s00667, s00668, s00669, s00670, s00674, s00675, s00676, s00677;
SubmatrixFunction s00685, s00687, s00689, s00691, s00693, s00695, s00696, s00697, s00698, s00699, s00700, s00701,
    s00703, s00704, s00705, s00706, s00707, s00709, s00711, s00716, s00725, s00732, s00736, s00742, s00743, s00749,
    s00750, s00751, s00752, s00753, s00754, s00755;



}  // namespace generated::equations
