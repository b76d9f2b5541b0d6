// `filterhost export --compound`: the flat Word file a translator writes,
// wrapped as the one stream "WordDocument" of a compound (OLE2) file, as
// Word keeps its documents. LibreOffice opens the flat file as it is;
// antiword and wvText open only the compound form.
#pragma once

#include <stdint.h>

#include <vector>

// The compound file. The stream is padded with zero bytes to at least 4096,
// so that it stays out of the mini stream (which antiword does not read).
std::vector<uint8_t> WrapAsCompoundFile(const std::vector<uint8_t>& wordDocument);
