#pragma once

// The looks are data the headless designer reads too; they live below the views.
#include "custom/looks/CustomLooks.h"
