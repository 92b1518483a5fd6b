// The host tests' temporary folder is the shared one of tests/support.
#pragma once
#include "tests/support/TempFolder.h"

namespace rtltest {

using TempDir = testsupport::TTempFolder;

}  // namespace rtltest
