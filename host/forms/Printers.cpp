/*
 * Writes a document as a PDF through Cairo's stream surface into a sink, then either puts the file
 * in place or hands a spool file to CUPS as one job. BeginDoc builds the sink, the surface, a DC
 * mapped in 600 dpi dots and the canvas on it; NewPage closes a page; EndDoc finishes the surface,
 * checks for write errors and delivers; Abort drops everything. Printing() is keyed on FSurface
 * alone, so the order must be BeginDoc, any number of NewPage calls, then EndDoc or Abort, and
 * Close must run before FSurface is cleared.
 */
#include "host/forms/Printers.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/gdi/gdi.h"
#include "host/rtl/safefile.h"

namespace host {

namespace {
constexpr double DeviceDpi = 600.0;

struct TPaper {
  const char* Name;
  double W, H;  // points
};
constexpr TPaper Papers[] = {
    {"A4", 595.276, 841.89}, {"A3", 841.89, 1190.551}, {"A5", 419.528, 595.276},
    {"Letter", 612, 792},    {"Legal", 612, 1008},
};
}  // namespace

bool PaperSizePoints(const AnsiString& name, double& width, double& height) {
  for (const TPaper& p : Papers) {
    if (SameText(name, p.Name)) {
      width = p.W;
      height = p.H;
      return true;
    }
  }
  return false;
}

// Where the PDF's bytes go while the document is open: always a file that
// has no place yet, so an aborted or failed document leaves nothing that
// looks finished. For the print server the file is a private temporary one
// that goes once the job is handed over.
struct TPrinter::TSink {
  TAtomicFile File;
  std::string SpoolPath;  // the print server's case: a temporary file of our own
  int SpoolFd = -1;
  bool Failed = false;
  int Fd() const { return SpoolFd >= 0 ? SpoolFd : File.Fd(); }
  ~TSink() {
    if (SpoolFd >= 0) close(SpoolFd);
    if (!SpoolPath.empty()) unlink(SpoolPath.c_str());
  }
};

namespace {
// Loops because write may take fewer bytes than offered; EINTR retries, while an error or a
// zero-byte write marks the sink failed so every later call refuses at once.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<TPrinter::TSink*>(closure);
  if (sink->Failed) return CAIRO_STATUS_WRITE_ERROR;
  while (length > 0) {
    ssize_t n = write(sink->Fd(), data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->Failed = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  // An open document is dropped rather than finished, so destroying the printer mid-document never
  // delivers a partial PDF.
  if (Printing()) Abort();
}

void TPrinter::SetOrientation(TPrinterOrientation o) {
  if (Printing()) throw EPrinter("Printing in progress");
  FOrientation = o;
}

void TPrinter::SetPaperName(const AnsiString& name) {
  if (Printing()) throw EPrinter("Printing in progress");
  double w, h;
  // The size is only checked here; PageWidth, PageHeight and BeginDoc look it up again from the
  // stored name.
  if (!PaperSizePoints(name, w, h)) throw EPrinter("Unknown paper size " + name);
  FPaperName = name;
}

int TPrinter::PageWidth() const {
  double w = 0, h = 0;
  PaperSizePoints(FPaperName, w, h);
  // Points to dots with rounding, e.g. portrait A4: 595.276 * 600 / 72 = 4960.63, plus 0.5 gives
  // 4961.
  return static_cast<int>((FOrientation == poLandscape ? h : w) * DeviceDpi / 72.0 + 0.5);
}

int TPrinter::PageHeight() const {
  double w = 0, h = 0;
  PaperSizePoints(FPaperName, w, h);
  return static_cast<int>((FOrientation == poLandscape ? w : h) * DeviceDpi / 72.0 + 0.5);
}

bool TPrinter::ServerHasPrinter() const {
  // A null name asks CUPS for its default destination, matching what EndDoc prints to.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, PrinterName.empty() ? nullptr : PrinterName.c_str(), nullptr);
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter("Printing in progress");
  auto sink = std::make_unique<TSink>();
  if (!FileName.empty()) {
    if (int e = sink->File.Open(FileName, 0666, true, false))
      throw EPrinter("Cannot create file " + Utf8ToAnsi(FileName) + ": " + Utf8ToAnsi(std::strerror(e)));
  } else {
    // Refused before anything is drawn, not after the whole document.
    if (!ServerHasPrinter()) throw EPrinter("No printer");
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvind-print-XXXXXX";
    // mkstemp rewrites the trailing XXXXXX in place and creates the file exclusively, so the
    // buffer must be the string's own writable storage.
    int fd = mkstemp(path.data());
    if (fd < 0) throw EPrinter("Cannot create a spool file: " + Utf8ToAnsi(std::strerror(errno)));
    sink->SpoolFd = fd;
    sink->SpoolPath = path;
  }
  double w = 0, h = 0;
  PaperSizePoints(FPaperName, w, h);
  if (FOrientation == poLandscape) std::swap(w, h);
  FSink = sink.release();
  FSurface = cairo_pdf_surface_create_for_stream(WriteToSink, FSink, w, h);
  cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_TITLE, AnsiToUtf8(Title).c_str());
  cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_CREATOR, "Lorvind");
  // Device units are dots of 1/600 inch, the surface's are points.
  cairo_surface_set_device_scale(FSurface, 72.0 / DeviceDpi, 72.0 / DeviceDpi);
  // The DC's clip is the whole page in device dots, the same numbers PageWidth and PageHeight
  // report.
  FDC = CreateSurfaceDC(FSurface, TPoint{}, TRect{0, 0, PageWidth(), PageHeight()});
  SetDCResolution(FDC, static_cast<int>(DeviceDpi));
  FCanvas = new TCanvas;
  FCanvas->SetHandle(FDC);
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter("Printer is not printing");
  cairo_surface_show_page(FSurface);
  ++FPageNumber;
}

void TPrinter::Close() {
  FCanvas->SetHandle(nullptr);
  delete FCanvas;
  FCanvas = nullptr;
  DeleteDC(FDC);
  FDC = nullptr;
  cairo_surface_destroy(FSurface);
  FSurface = nullptr;
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter("Printer is not printing");
  cairo_surface_finish(FSurface);
  // The status must be read before Close destroys the surface.
  const cairo_status_t st = cairo_surface_status(FSurface);
  Close();
  // Owned from here so every exit below, thrown or not, destroys the sink, which closes and
  // unlinks the spool file.
  std::unique_ptr<TSink> sink(FSink);
  FSink = nullptr;
  FPageNumber = 0;
  if (st != CAIRO_STATUS_SUCCESS || sink->Failed)
    throw EPrinter("Cannot write the document: " + AnsiString(cairo_status_to_string(st)));
  if (!FileName.empty()) {
    if (int e = sink->File.Commit())
      throw EPrinter("Cannot write file " + Utf8ToAnsi(FileName) + ": " + Utf8ToAnsi(std::strerror(e)));
    return;
  }
  // Makes a failed flush an error here instead of giving the print server a file that may be
  // short.
  if (fsync(sink->SpoolFd) != 0) throw EPrinter("Cannot write the spool file");
  const char* dest = PrinterName.empty() ? cupsGetDefault() : PrinterName.c_str();
  if (!dest) throw EPrinter("No printer");
  int job = cupsPrintFile(dest, sink->SpoolPath.c_str(), AnsiToUtf8(Title).c_str(), 0, nullptr);
  // CUPS answers 0 for a job it did not accept; FLastJobId keeps its old value then.
  if (job <= 0) throw EPrinter("Printing failed: " + Utf8ToAnsi(cupsLastErrorString()));
  FLastJobId = job;
}

void TPrinter::Abort() {
  if (!Printing()) return;
  // Finishing the surface would still write its trailer: the sink is told
  // to refuse bytes first, and the file it writes to never gets a name.
  FSink->Failed = true;
  Close();
  delete FSink;
  FSink = nullptr;
  FAborted = true;
  FPageNumber = 0;
}

TPrinter* Printer() {
  // Created on first use and never deleted, so it lives until the process ends.
  static TPrinter* printer = new TPrinter;
  return printer;
}

}  // namespace host
