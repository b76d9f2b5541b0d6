// A reader of compound files (OLE2 structured storage): the header, the
// sector allocation table (FAT) with its extension (DIFAT), the mini stream
// and its table, and the directory. Every sector number, chain and size is
// checked against the file, and a chain that loops ends the read.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum class CompoundResult {
  kOk,
  kNotCompound,     // no compound-file signature
  kDamaged,         // a table, chain or size outside the file
  kNoSuchStream,
};

// The bytes of the stream named `name` (compared without regard to ASCII
// case) among the root storage's entries.
CompoundResult ReadCompoundStream(const uint8_t* file, size_t size, const std::string& name,
                                  std::vector<uint8_t>& stream);

const char* CompoundResultText(CompoundResult result);
