// lorvind_demo: the standard controls on one form. On a desktop it shows the
// form; with --png FILE it renders the form on the headless display into
// FILE and ends.
#include <cstdio>
#include <cstring>

#include "host/display/choose.h"
#include "host/display/headless.h"
#include "tools/demo/demoform.h"

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  try {
    bool png = argc == 3 && std::strcmp(argv[1], "--png") == 0;
    if (png) host::UseHeadlessDisplay();
    else if (!host::ChooseDesktopDisplay()) return 1;
    host::Application->Initialize();
    host::Application->SetTitle("Lorvind demo");
    demo::TDemoForm* form = nullptr;
    host::Application->CreateForm(form);
    if (png) {
      form->Show();
      auto& d = static_cast<host::THeadlessDisplay&>(host::Display());
      d.Flush();
      bool ok = d.SavePng(form->Handle(), argv[2]);
      host::Application->DestroyComponents();
      return ok ? 0 : 1;
    }
    host::Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_demo: %s\n", e.what());
    return 1;
  }
  host::Application->DestroyComponents();
  return 0;
}
