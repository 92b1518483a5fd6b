// The zip reader component as the tests hold it: made without an owner and
// freed on every way out of a test, a failed assertion included.
#pragma once
#include "host/rtl/classes.h"
#include "zip/ZWKUnZip.h"

namespace testsupport {

class TUnzipper {
public:
  TUnzipper() : Z(host::New<zip::TZWKUnZip>(nullptr)) {}
  ~TUnzipper() { host::Free(Z); }
  TUnzipper(const TUnzipper&) = delete;
  TUnzipper& operator=(const TUnzipper&) = delete;
  zip::TZWKUnZip* operator->() { return Z; }
  zip::TZWKUnZip& operator*() { return *Z; }
  zip::TZWKUnZip* Z;
};

}  // namespace testsupport
