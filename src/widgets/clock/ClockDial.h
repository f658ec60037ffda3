#pragma once

// The dial is a shared tile part; the clock kind keeps finding it here.
#include "parts/ClockDial.h"
