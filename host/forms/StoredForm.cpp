/*
 * Implements the builder's two ends: the constructor starts the load and Finish ends it, at most
 * once.
 */
#include "host/forms/StoredForm.h"

namespace host {

TStoredFormBuilder::TStoredFormBuilder(TComponent* root, const AnsiString& name) : FRoot(root) {
  FRoot->Loading();
  FRoot->Name = name;
}

void TStoredFormBuilder::Finish() {
  if (FFinished) return;
  FFinished = true;
  FRoot->Loaded();
  for (TComponent* c : FMade) c->Loaded();
}

}  // namespace host
