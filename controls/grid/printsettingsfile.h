// The grid's print settings in one section of an INI file, as a
// collaborator that knows no grid class: Booleans as "Y"/"N", enumerations
// by their number, colours as integers, font styles as bits (1 bold,
// 2 italic, 4 underline, 8 strike-out), the title lines as one value with
// "\n" between them. A missing key takes its default; a number out of an
// enumeration's range leaves the setting as it was.
#pragma once
#include "controls/grid/zurivivoptions.h"
#include "host/rtl/inifiles.h"

namespace grid {

void WritePrintSettings(const TPrintSettings& p, host::TCustomIniFile& ini, std::string_view section);
void ReadPrintSettings(TPrintSettings& p, host::TCustomIniFile& ini, std::string_view section);

}  // namespace grid
