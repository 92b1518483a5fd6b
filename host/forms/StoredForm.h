// The builder every stored form definition goes through, so each form loads
// the same way: its components are created in stored order, each set into
// its loading state before its properties are set (setters then only
// store), handlers are bound, and Finish calls Loaded on every component in
// creation order (the root first), as reading a stored form does.
#pragma once
#include <type_traits>
#include <vector>

#include "host/forms/Controls.h"

namespace host {

class TStoredFormBuilder {
public:
  // Puts the root (the form) into its loading state under its stored name.
  TStoredFormBuilder(TComponent* root, const AnsiString& name);
  TStoredFormBuilder(const TStoredFormBuilder&) = delete;
  TStoredFormBuilder& operator=(const TStoredFormBuilder&) = delete;

  // The next component of the definition: owned by the root, loading, named;
  // a control is placed on parent.
  template <class T>
  T* Make(const AnsiString& name, TWinControl* parent = nullptr) {
    T* c = New<T>(FRoot);
    c->Loading();
    c->Name = name;
    if constexpr (std::is_base_of_v<TControl, T>) {
      if (parent) c->SetParent(parent);
    }
    FMade.push_back(c);
    return c;
  }
  template <class T>
  T* Make(T*& field, const AnsiString& name, TWinControl* parent = nullptr) {
    field = Make<T>(name, parent);
    return field;
  }

  // Ends the load: Loaded on the root, then on each component in the order
  // it was made. Runs once.
  void Finish();

private:
  TComponent* FRoot;
  std::vector<TComponent*> FMade;
  bool FFinished = false;
};

}  // namespace host
