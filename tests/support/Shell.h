// Runs a shell command and hands back what it wrote to standard output, for
// tests that ask an outside tool (pdftotext, pdfinfo, python3) about our
// output. ok, when given, tells whether the command exited with 0.
#pragma once
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string Shell(const std::string& cmd, bool* ok = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    if (ok) *ok = false;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (ok) *ok = rc == 0;
  return out;
}

}  // namespace testsupport
