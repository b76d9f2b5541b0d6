/*
 * Defines the options pointer the picture code shares, initially null.
 */
#include "picture/options.h"

FilterOptions* gOptions = nullptr;
