// The tool's entry routine; everything else lives in the app library.
#include "app/mainform.h"

int main(int argc, char** argv) { return app::LorvindMain(argc, argv); }
