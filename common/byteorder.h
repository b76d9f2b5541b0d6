// Byte-order helpers every module reads and writes its file formats through.
// Metafiles, DIBs, BMP files and Word documents store their numbers
// little-endian at any byte offset; PICT pictures and CGM files store them
// big-endian, converted through HostOrder16/32 under gHostBigEndian.
#pragma once

#include <stdint.h>

// Non-zero: the host already holds numbers in big-endian file order and
// HostOrder16/32 leave them alone; 0: they swap.
//
// The variable lives in byteorder.cpp, initialised to 1. Every module that
// links the byteorder library has its own copy:
//  - wmffilter keeps the 1 it is loaded with, and each conversion sets 0
//    before it reads or writes PICT data (so a freshly loaded module does
//    not swap until a conversion has started);
//  - cgmexport sets its copy to 0 in its load path and never changes it,
//    so its helpers always swap.
extern int32_t gHostBigEndian;

// Little-endian loads and stores at any address (no alignment needed).
uint16_t GetLE16(const void* address);
uint32_t GetLE32(const void* address);
uint16_t PutLE16(void* address, uint32_t value);  // stores and returns the low 16 bits
uint32_t PutLE32(void* address, uint32_t value);  // stores and returns the value

// Exchange the bytes of a value when gHostBigEndian is 0, else return it as
// it is. Each is its own inverse: file order to host order and back.
// HostOrder16 ignores the high 16 bits of its argument.
uint16_t HostOrder16(uint32_t value);
uint32_t HostOrder32(uint32_t value);

// PICT values at any address: a plain load or store of the HostOrder16/32
// form, so they follow gHostBigEndian exactly like HostOrder16/32 (big-endian
// file order once a conversion has set the flag to 0).
uint16_t GetBE16(const void* address);
uint32_t GetBE32(const void* address);
uint16_t PutBE16(void* address, uint32_t value);  // stores the low 16 bits; returns them
uint32_t PutBE32(void* address, uint32_t value);  // returns the value

// The converter's trace sink: writes nothing anywhere.
void DebugTrace(const char* format, ...);

// Every ERR_NO_MEMORY of the converter passes through here on its way to
// the caller; returns the code unchanged.
int16_t ReportError(int16_t code);
