// The calls back to the host that both directions make: every request
// sets selector and subSelector and hands the block over.
#pragma once

#include <stdint.h>

#include "hostif/tabular_blocks.h"
#include "kernel/kernel.h"

// The address of our data as the block carries it.
uint32_t BlockAddress(const void* data);

// Sets selector and subSelector and calls the host; its answer.
int16_t CallHost(TabularBlock* block, int16_t selector, int16_t subSelector);

// Appends the version text to the status name, sends it and, when the host
// goes on, the progress total. The total's answer, or the first answer
// when it is below TAB_HOST_STOP_BELOW.
int16_t SendStatus(TabularBlock* block);

// Raises the counts to hold the current cell and sends the counter.
int16_t ReportProgress(TabularBlock* block);

// Declares the next new column (import with columnMode).
void DeclareColumn(TabularBlock* block);

// Sends the finish and leaves the counts in row and column. The end code
// (the block's error instead when a write failed).
int16_t FinishRun(TabularBlock* block, int16_t endCode);

// Loads a string resource of this module; its length (0 when missing).
int LoadModuleString(UINT id, char* buffer, int size);
