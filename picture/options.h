// The caller's options of the conversion in progress.
#pragma once

struct FilterOptions;

// The current conversion's FilterOptions, 0 when the caller passed none:
// every use then behaves as with all fields zero.
extern FilterOptions* gOptions;
