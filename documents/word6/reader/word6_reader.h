// The Word 6 reader's entries: the host's import requests and the format test.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"

// Serves one import request; everything is reported in the block.
void Word6Import(DocumentImportBlock* block);
// 1 when the file is a Word 6 document or a compound file, else 0.
int32_t Word6Match(uint32_t file);
