// Sample files of the checkout: the corpus of real pictures, images and
// documents made by other programs (testdata/corpus, or $CORPUS_DIR; a test
// whose samples are missing skips and says where it looked), and the
// samples bundled for the demo.
#pragma once

#include <string>

namespace testsupport {

// The directory of one kind of sample ("pict", "wmf", ...): the first that
// exists of $CORPUS_DIR/<kind> and <source tree>/testdata/corpus/<kind>
// (the source tree from $SOURCE_DIR, else the one this was built from).
// "" when there is none.
std::string CorpusDir(const char* kind);

// "no <kind> corpus (looked in a, b, c)", for a skipped test's message.
std::string NoCorpus(const char* kind);

// The path of a file in the checkout's samples/ folder.
std::string BundledSample(const char* name);

// The path of a file of the checkout, relative to its root ("README.md").
std::string CheckoutFile(const char* path);

}  // namespace testsupport
