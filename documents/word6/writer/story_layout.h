// The buffered stories laid out behind the main text: the footnotes, then
// the header subdocument, with a story for each kind the section has (the
// host's header lands in the odd header and its footer in the odd footer)
// and a closing one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "documents/word6/writer/word_writer.h"

// Replays the buffered calls: notes first, then the header and footer.
// Returns the presence byte (0 without header or footer stories); the
// note and header tables, and the header and footer stories that have no
// slot (writer->droppedStories), are left in the writer. false when it
// stopped.
bool WriteStories(WordWriter* writer, uint8_t* headerPresence);

// What a person is told of the dropped stories ("not written: header 1,
// footer 4 (Word 6 keeps header 3 and footer 6)"); "" when none was.
void DroppedStoriesNote(uint8_t droppedStories, char* out, size_t room);
