// The smallest program on the library: a form with an edit shown on the
// headless display, and an XML text scanned. It prints what it saw and
// fails when the form did not draw the edit's text or the scanner missed
// an element.
#include <cstdio>
#include <exception>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/StdCtrls.h"
#include "lorvind/version.h"
#include "xml/XmlScan.h"

using namespace host;

namespace {

bool ShowsEdit() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 200, 80);
  auto* e = New<TEdit>(form);
  e->SetParent(form);
  e->SetBounds(10, 10, 150, 24);
  e->SetText("WWWWWWWW");
  form->Show();
  auto& display = static_cast<THeadlessDisplay&>(Display());
  display.Flush();
  // Some pixel of the edit's text row must be dark: the text was drawn.
  for (int x = 4; x < 100; ++x)
    if ((display.Pixel(e->Handle(), x, 12) & 0xFF) < 0x80) return true;
  return false;
}

int CountElements() {
  int elements = 0;
  auto* scanner = New<xml::TXmlScanner>(nullptr);
  scanner->OnStartTag = [&](TObject*, const AnsiString&, xml::TAttrList*) { ++elements; };
  scanner->OnEmptyTag = [&](TObject*, const AnsiString&, xml::TAttrList*) { ++elements; };
  scanner->LoadFromBuffer("<a><b/><c>text</c></a>");
  scanner->Execute();
  Free(scanner);
  return elements;
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramArgs(argc, argv);
  try {
    UseHeadlessDisplay();
    Application->Initialize();
    const bool drawn = ShowsEdit();
    const int elements = CountElements();
    Application->DestroyComponents();
    std::printf("Lorvind %s: edit drawn %s, %d elements\n", lorvind::VersionString, drawn ? "yes" : "no", elements);
    return drawn && elements == 3 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "consumer: %s\n", e.what());
    return 1;
  }
}
