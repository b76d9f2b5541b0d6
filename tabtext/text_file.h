// The text file on the host's handle. Each call returns 0, FILE_ERR_IO or
// FILE_ERR_SHORT, so one test covers every failure a caller must handle.
#pragma once

#include <stdint.h>

#include "hostif/tabular_blocks.h"

// The file's size in *size; FILE_ERR_IO and 0 when it cannot be had.
int16_t TextFileSize(int16_t file, uint32_t* size);
// Reads up to *count bytes. A failed read: FILE_ERR_IO and *count 0; fewer
// bytes than asked: FILE_ERR_SHORT and *count the bytes read.
int16_t TextFileRead(int16_t file, void* buffer, uint32_t* count);
// Writes *count bytes. A failed write: FILE_ERR_IO and *count 0; fewer bytes
// than asked: FILE_ERR_SHORT and *count the bytes not written.
int16_t TextFileWrite(int16_t file, const void* buffer, uint32_t* count);
