// The binary cell stream over IGridFileCells (gridfiles.h): a rectangle of
// cells with their text, properties and kind (with its bitmap, icon,
// picture, radio items or image list) as a sequence of records. It is the
// grid's own file, its stream, its private clipboard format and the payload
// of cell drag and drop.
//
// Each record is self-describing: "R", the record's class name, then its
// properties by name, each with a type byte and its value, ended by an empty
// name. Properties at their defaults may be absent, and a reader accepts one
// trailing byte (the zero that ends a clipboard block). Column and row
// indexes travel as 32-bit values: a grid of more than 65,535 rows keeps
// every row in its place; a 16-bit value ("w") is still read.
//
// The reader decodes and checks the whole stream before it touches the
// grid: a short or forged stream raises EGridFileError and leaves the grid
// as it was. Counts, lengths and list sizes are bounded by the bytes left.
// A stream in memory is read where it lies; another (a file) is read once,
// in pieces, keeping what the grid will take until all of it is checked.
#pragma once
#include "controls/grid/gridfiles.h"

namespace grid {

// Writes the cells of r (inclusive bounds). id: the writing grid's handle.
void SaveRectToBinStream(IGridFileCells& g, TRect r, host::TStream& s, bool fullGrid, int id = 0);
// Reads the records at s's position and places the block's first cell at p.
// Cells that fall outside the grid are not written.
// asBlock: a pasted or dropped block lands at p whatever its header says; a
// stream written from a whole grid would otherwise clear and resize the grid
// it is pasted into.
void LoadAtPointFromBinStream(IGridFileCells& g, TPoint p, host::TStream& s,
                              const TGridFileLimits& limits = {}, bool asBlock = false);
// What the stream's first record says of the block.
struct TBinBlockHeader {
  std::int64_t ColCount = 0, RowCount = 0, ID = 0;
};
TBinBlockHeader ReadBinBlockHeader(std::string_view bytes);
// Whether a full-grid stream covers the whole grid, as the header says.
bool BinRectIsFullGrid(const IGridFileCells& g, TRect r, bool includeFixed);

}  // namespace grid
