// The printer: a document of pages drawn through a canvas, written as a PDF
// file (Cairo's PDF surface) and, when no file is chosen, handed to the print
// server (CUPS) as one job. The device has 600 dots per inch; the metric map
// modes turn 0.1 mm into those dots once, in the DC's own mapping, not in a
// second transform on the Cairo context, and glyphs are placed at the
// device's precision.
#pragma once
#include <string>

#include "host/forms/Graphics.h"

typedef struct _cairo_surface cairo_surface_t;

namespace host {

HOST_EXCEPTION(EPrinter, Exception);

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
  TPrinter();
  ~TPrinter() override;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The document's title: the PDF's metadata and the print job's name.
  AnsiString Title;
  // The PDF to write (native path). Empty: the document goes to the print
  // server, to PrinterName or its default printer.
  std::string FileName;
  AnsiString PrinterName;

  TPrinterOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation o);  // EPrinter while printing
  // "A4" (the default), "A3", "A5", "Letter" or "Legal"; EPrinter for others
  // and while printing.
  const AnsiString& GetPaperName() const { return FPaperName; }
  void SetPaperName(const AnsiString& name);

  void BeginDoc();  // EPrinter when a document is open or the file cannot be made
  void NewPage();
  // Finishes the document and puts the file in place (or sends the job);
  // EPrinter when either fails, and then no file is left behind.
  void EndDoc();
  // Drops the document: no file appears and no job is sent.
  void Abort();

  bool Printing() const { return FSurface != nullptr; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  // The page in device dots (the orientation applied).
  int PageWidth() const;
  int PageHeight() const;
  // Valid while printing.
  TCanvas* Canvas() { return FCanvas; }
  HDC Handle() const { return FDC; }
  // The print server's id of the last job sent; 0 when none was.
  int LastJobId() const { return FLastJobId; }

  // Whether a print server answers with a printer to print on (PrinterName,
  // else the default).
  bool ServerHasPrinter() const;

  struct TSink;  // where the PDF's bytes go (Printers.cpp)

private:
  void Close();
  TPrinterOrientation FOrientation = poPortrait;
  AnsiString FPaperName = "A4";
  cairo_surface_t* FSurface = nullptr;
  HDC FDC = nullptr;
  TCanvas* FCanvas = nullptr;
  TSink* FSink = nullptr;
  bool FAborted = false;
  int FPageNumber = 0;
  int FLastJobId = 0;
};

// The paper's size in points (1/72 inch), portrait; false for a name not known.
bool PaperSizePoints(const AnsiString& name, double& width, double& height);

// The process's printer object, as the platform keeps one.
TPrinter* Printer();

}  // namespace host
