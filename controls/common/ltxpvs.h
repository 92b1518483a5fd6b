// The drop-down button's name for the theme binding, which it shares.
#pragma once
#include "controls/common/lorxpvs.h"
