/*
 * One flag holds the registration: Ctl3dAutoSubclass succeeds only between Ctl3dRegister and
 * Ctl3dUnregister, whatever the instance.
 */
#include "setupkit/ctl3d.h"

namespace {
int gRegistered = 0;
}  // namespace

extern "C" {

BOOL Ctl3dRegister(HINSTANCE) {
  gRegistered = 1;
  return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE) { return gRegistered ? TRUE : FALSE; }

BOOL Ctl3dUnregister(HINSTANCE) {
  gRegistered = 0;
  return TRUE;
}

}  // extern "C"
