// What the two conversion drivers (ZRNSavePICT and ConvertPictToWmf) do
// alike around their reader and writer: the split of the caller's progress
// range, and the close of the conversion.
#pragma once

#include <stdint.h>

#include "picture/entry/conversion_forms.h"

struct FilterOptions;

// Starts a conversion: forgets the streams of an earlier one and tells the
// forms of both specs, before anything is opened. 0, ERR_OPEN_INPUT for a
// source of no known form, or ERR_OPEN_OUTPUT for such a destination.
int16_t StartConversion(const void* source, const void* destination, SpecForm* sourceForm,
                        SpecForm* destinationForm);

// The reader reports over the first half of the caller's range, the writer
// over the second. Only a record with a progress hook is touched.
class ProgressHalves {
 public:
  // Narrows the range to its first half.
  explicit ProgressHalves(FilterOptions* options);
  ProgressHalves(const ProgressHalves&) = delete;
  ProgressHalves& operator=(const ProgressHalves&) = delete;
  // Moves the range on to the second half.
  void SecondHalf();

 private:
  FilterOptions* options_;  // 0 when the record has no hook
  uint16_t end_ = 0;        // the caller's end of the range
};

// Halfway through the range: the 16-bit difference taken as signed and
// halved toward zero.
uint16_t ProgressMidpoint(const FilterOptions* options);

// Ends a conversion whose lists are freed: closes gSourceStream and
// gDestStream when still open (a clean result becomes ERR_CLOSE when one
// does not close cleanly), reports the end of the range on success, and
// forgets gOptions (the record may live on the caller's stack). Returns the
// conversion's result.
int16_t FinishConversion(int16_t result, FilterOptions* options);
