// CTL3D, the 3-D dialog controls built into setupmain. Nothing is drawn
// here, so registering changes nothing; the calls are kept so that the
// setup registers and unregisters as it always has.
#pragma once

#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);

#ifdef __cplusplus
}
#endif
