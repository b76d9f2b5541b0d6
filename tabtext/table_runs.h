// The two table runs behind Import and Export. Each resets the run's
// globals, runs the whole table through the host's callback in gRun and
// returns the end code.
#pragma once

#include <stdint.h>

#include "hostif/tabular_blocks.h"

// Text file -> cells. Ends with TAB_END_OF_DATA after a whole file, with
// TAB_READ_ERROR after a failed read (or a cell past row or column 65534),
// or with the host's answer when it stops the run.
int16_t ImportTable(TabularBlock* block);

// Cells -> text file. Ends with the host's last answer, or the block's
// error (FILE_ERR_*) after a failed write.
int16_t ExportTable(TabularBlock* block);
