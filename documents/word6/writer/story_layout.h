// The buffered stories laid out behind the main text: the footnotes, then
// the header subdocument, whose seven stories stand in a fixed order (even
// header, odd header, even footer, odd footer, first-page header,
// first-page footer and a closing one). The host's header lands in the odd
// header and its footer in the odd footer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "documents/word6/writer/word_writer.h"

// The header and footer presence byte of a document with such stories.
inline constexpr uint8_t kAllHeaderStories = 63;

// Replays the buffered calls: notes first, then the header and footer.
// Returns the presence byte (0 without header or footer stories); the
// note and header tables, and the header and footer stories that have no
// slot (writer->droppedStories), are left in the writer. false when it
// stopped.
bool WriteStories(WordWriter* writer, uint8_t* headerPresence);

// What a person is told of the dropped stories ("not written: header 1,
// footer 4 (Word 6 keeps header 3 and footer 6)"); "" when none was.
void DroppedStoriesNote(uint8_t droppedStories, char* out, size_t room);
