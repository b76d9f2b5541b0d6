// The buffered stories laid out behind the main text: the footnotes, then
// the header subdocument, whose seven stories stand in a fixed order (even
// header, odd header, even footer, odd footer, first-page header,
// first-page footer and a closing one). The host's header lands in the odd
// header and its footer in the odd footer.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/word_writer.h"

// The header and footer presence byte of a document with such stories.
inline constexpr uint8_t kAllHeaderStories = 63;

// Replays the buffered calls: notes first, then the header and footer.
// Returns the presence byte (0 without header or footer stories); the
// note and header tables are left in the writer. false when it stopped.
bool WriteStories(WordWriter* writer, uint8_t* headerPresence);
