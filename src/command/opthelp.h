// Help screens of the options menu: `yqhop` writes the screen of one main option, or all
// of them one after another, and hands basic-option codes to the basic-options help.
#pragma once

#include "core/ftext.h"
#include "core/status.h"

// Help for the text typed after "?" (its first word is the code; "?" asks for all).
// `work` is a three-character work field. Changes no setting.
void yqhop(TextView kind, TextView typed, TextRef work, Status& errmes);

// The refusal of the options NSC and NSE, which are no longer available: the message,
// the status and the first trace line of `name`.
void refuseNscNseOptions(TextView name, Status& errmes);
