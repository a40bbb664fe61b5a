// The channel table of the line reader (zkstil): lines read and a remembered character
// per input channel. Reads and writes the shared record `zkstilChannels`.
#include "foundation/fault.h"
#include "foundation/inputchannels.h"

#include <string>

#include "foundation/errtrace.h"

void zkstil(TextView action, char channel, char& letter, int32_t& unit1, int32_t& unit2, int32_t& count,
            Status& errmes)
{
    ZkstilRecord::Channel& c = zkstilChannels.channel[channel == 'n' ? 0 : 1];
    const std::string_view act = action.trimmed().sv();
    if (act == "b") {
        zkstilChannels.reset();
    } else if (act == "s") {
        c.letter = letter;
        c.unit1 = unit1;
        c.unit2 = unit2;
    } else if (act == "i") {
        count = ++c.count;
    } else if (act == "?") {
        letter = c.letter;
        unit1 = c.unit1;
        unit2 = c.unit2;
        count = c.count;
    } else if (act == "L") {
        count = c.count;
    } else {
        fault::fail("ZKSTIL", TextView("E-Unexpected ACTION= " + action.str()), errmes, fault::internal);
    }
}
