// The export side of wp51trans: the host's stories written as a WordPerfect
// 5.1 document, as a stream to the host's handle. Notes arrive before the
// main text: they are written ahead, read back when the main text begins,
// and copied in where their references come.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"

// One export request (the block's tab array already packed to 7-byte
// entries). Sets the selector to -1 where the protocol answers so.
void DispatchWpExport(DocumentExportBlock* block);

// Writes what is still buffered and releases the export's memory.
void FreeWpWriter();
