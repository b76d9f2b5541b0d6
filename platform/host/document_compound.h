// A compound file (OLE2) holding one stream "WordDocument", as Word keeps
// its documents and as the independent readers open them. Test-only: the
// writer itself makes flat files, as the host expects.
#pragma once

#include <stdint.h>

#include <vector>

namespace testsupport {

// The stream is padded with zero bytes to at least 4096, so it stays out
// of the mini stream (which antiword does not read).
std::vector<uint8_t> WrapAsCompoundFile(const std::vector<uint8_t>& wordDocument);

}  // namespace testsupport
