// One call for programs that print a grid to a file: the whole grid with its
// print settings, through the host printer, as the PDF at pdfPath (put in
// place whole, or not at all). EPrinter when the file cannot be written.
#pragma once
#include <string>

namespace grid {

class TZidAdorezErav;

void PrintGridToPdf(TZidAdorezErav& grid, const std::string& pdfPath);

}  // namespace grid
