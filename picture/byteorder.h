// The byte-order helpers live with the picture model; this path stays for
// the modules that build them in (cgmexport and the other translators).
#pragma once

#include "picture/model/byteorder.h"
