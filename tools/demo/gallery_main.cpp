// lorvind_gallery: every control of the library on three pages (edits,
// drop-downs, grid) with a log of their events. On a desktop it shows the
// gallery (--page N opens page N); with --png FILE it renders each page on
// the headless display into FILE-<page>.png and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/display/choose.h"
#include "host/display/headless.h"
#include "tools/demo/galleryform.h"

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  const char* png = nullptr;
  int page = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0) png = argv[++i];
    else if (std::strcmp(argv[i], "--page") == 0) page = std::atoi(argv[++i]);
  }
  try {
    if (png) host::UseHeadlessDisplay();
    else if (!host::ChooseDesktopDisplay()) return 1;
    host::Application->Initialize();
    host::Application->SetTitle("Lorvind gallery");
    demo::TGalleryForm* form = nullptr;
    host::Application->CreateForm(form);
    form->ShowPage(page);
    if (png) {
      form->Show();
      auto& d = static_cast<host::THeadlessDisplay&>(host::Display());
      bool ok = true;
      for (int p = 0; p < demo::TGalleryForm::pgCount; ++p) {
        form->ShowPage(p);
        d.Flush();
        ok = d.SavePng(form->Handle(), (std::string(png) + "-" + std::to_string(p) + ".png").c_str()) && ok;
      }
      host::Application->DestroyComponents();
      return ok ? 0 : 1;
    }
    host::Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_gallery: %s\n", e.what());
    return 1;
  }
  host::Application->DestroyComponents();
  return 0;
}
