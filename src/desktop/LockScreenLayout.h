#pragma once

// Kept where the desktop has always found it; the rules live with the model.
#include "model/LockScreenLayout.h"
