// The Word 6 writer's entry: serves one export request of the host.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"

struct WordWriter;

// Returns what Export returns to the host (1 in the low 16 bits).
int32_t Word6Export(DocumentExportBlock* block);

// The same on a writer of the caller's own (the module keeps one).
int32_t ServeExportRequest(WordWriter* writer, DocumentExportBlock* block);
