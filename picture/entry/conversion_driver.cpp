/*
 * Brackets a conversion: the start clears the shared streams and classifies both specs,
 * ProgressHalves splits the range between reader and writer, and the finish closes both streams
 * before reporting success.
 */
#include "picture/entry/conversion_driver.h"

#include <stdint.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/model/openers.h"
#include "picture/entry/options.h"

int16_t StartConversion(const void* source, const void* destination, SpecForm* sourceForm,
                        SpecForm* destinationForm) {
  gSourceStream = nullptr;
  gDestStream = nullptr;
  *sourceForm = SpecFormOf(source);
  if (*sourceForm == SPEC_NONE) return ERR_OPEN_INPUT;
  *destinationForm = SpecFormOf(destination);
  if (*destinationForm == SPEC_NONE) return ERR_OPEN_OUTPUT;
  return 0;
}

ProgressHalves::ProgressHalves(FilterOptions* options)
    : options_(ProgressHookOf(options) != nullptr ? options : nullptr) {
  if (options_ == nullptr) return;
  end_ = options_->progressEnd;
  options_->progressEnd = ProgressMidpoint(options_);
}

void ProgressHalves::SecondHalf() {
  if (options_ == nullptr) return;
  // progressEnd still holds the midpoint here, so it must be copied before the caller's end is put
  // back.
  options_->progressStart = options_->progressEnd;
  options_->progressEnd = end_;
}

uint16_t ProgressMidpoint(const FilterOptions* options) {
  // A range of 100 to 201 has span 101, half 50, and so midpoint 150.
  const int32_t span = static_cast<int32_t>(options->progressEnd) - static_cast<int32_t>(options->progressStart);
  return static_cast<uint16_t>(options->progressStart + span / 2);
}

int16_t FinishConversion(int16_t result, FilterOptions* options) {
  // Both closes run before either outcome is tested, so one failing does not leave the other
  // stream open.
  const bool sourceClosed = CloseConversionStream(&gSourceStream);
  const bool destinationClosed = CloseConversionStream(&gDestStream);
  if (result == 0 && !(sourceClosed && destinationClosed)) result = ERR_CLOSE;

  if (result == 0) {
    if (ProgressHookFn hook = ProgressHookOf(options)) hook(options->progressEnd);
  }
  gOptions = nullptr;
  return result;
}
