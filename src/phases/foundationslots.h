// The filling of the run foundation's slots (core/slots.h).
#pragma once

// Fills every slot of the floor with the operation of the folder above it that it stands for:
// once at start-up by every program that starts runs, and at the tests' fresh start, so that
// each sees the floor the main program sees.
void fillFoundationSlots();
