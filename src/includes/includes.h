// The main program's phases, in the order a run meets them:
//   giveStartDefaults        the defaults of the run (runstate.h)
//   startUp                  start-up, program options, options of the run (runstate.h)
//   parseProgramOptions      the further words of the command line (progopts.h)
//   readCommandFile          the Command file, Auxiliary files, debug and option statements (setup.h)
//   applyProgramSwitches     "-tr", "-shm", "-m28", "-nosim" (progopts.h)
//   loadModelTables          the model tables from the Auxiliary files, with the extra
//                            statements of the Command file (loadmodel.h)
//   settleRunSetup           "-nps", method, steps and accuracy, end of the temporary log (setup.h)
//   startNamingRunFiles      units and suffixes of the run files (runfilesetup.h)
//   nameRunFiles             the run files and the data files named and opened (runfilesetup.h)
//   closeRunFiles            every file of the run closed, kept or deleted at the end (runfilesetup.h)
//   applyNoPostsimOption     "-nps" (progopts.h)
//   closeExtraStatementFile  the EXS work file deleted at the end of the run (loadmodel.h)
//   stopAfterError           the error exit of every failed run (runstate.h)
#pragma once

#include "includes/loadmodel.h"
#include "includes/progopts.h"
#include "includes/runfilesetup.h"
#include "includes/runstate.h"
#include "includes/setup.h"
