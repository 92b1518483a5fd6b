// Moved to tests/support, shared by the tool's tests.
#pragma once
#include "tests/support/CollectTree.h"
