// `filterhost export --compound`: the flat Word file a translator writes,
// wrapped as the one stream "WordDocument" of a compound (OLE2) file, as
// Word keeps its documents. LibreOffice opens the flat file as it is;
// antiword and wvText open only the compound form.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The compound file. The stream is padded with zero bytes to at least 4096,
// so that it stays out of the mini stream (which antiword does not read).
std::vector<uint8_t> WrapAsCompoundFile(const std::vector<uint8_t>& wordDocument);

// The same file in three parts, for a writer that does not hold the stream
// twice: the header sector, the stream padded with `padding` zero bytes,
// then `trailer` (the directory, FAT and DIFAT sectors).
struct CompoundFrame {
  std::vector<uint8_t> header;
  size_t padding = 0;
  std::vector<uint8_t> trailer;
};
CompoundFrame FrameCompoundFile(size_t wordDocumentSize);
