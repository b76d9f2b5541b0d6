// The buffered calls decode as they were stored, in order, whatever they
// carry and whichever of their values change from one call to the next.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "documents/word6/writer/record_store.h"

namespace {

// Equal as the layout reads them: the text up to its length, the face name
// up to its end, every other value whole.
void ExpectSameCopy(const ExportRecordCopy& want, const ExportRecordCopy& got, size_t index) {
  SCOPED_TRACE("call " + std::to_string(index));
  EXPECT_EQ(want.selector, got.selector);
  ASSERT_EQ(want.textLength, got.textLength);
  EXPECT_EQ(0, memcmp(want.text, got.text, static_cast<size_t>(want.textLength)));
  EXPECT_EQ(want.charFlags, got.charFlags);
  EXPECT_EQ(want.fontSize, got.fontSize);
  EXPECT_STREQ(want.faceName, got.faceName);
  EXPECT_EQ(want.colorIndex, got.colorIndex);
  EXPECT_EQ(want.alignment, got.alignment);
  EXPECT_EQ(0, memcmp(&want.paragraph, &got.paragraph, sizeof want.paragraph));
  EXPECT_EQ(0, memcmp(want.tabs, got.tabs, sizeof want.tabs));
  EXPECT_EQ(want.storyKind, got.storyKind);
  EXPECT_EQ(want.noteRefPosition, got.noteRefPosition);
  EXPECT_EQ(0, memcmp(want.noteMark, got.noteMark, sizeof want.noteMark));
  EXPECT_EQ(want.marginTop, got.marginTop);
  EXPECT_EQ(want.marginBottom, got.marginBottom);
  EXPECT_EQ(want.marginLeft, got.marginLeft);
  EXPECT_EQ(want.marginRight, got.marginRight);
  EXPECT_EQ(want.columnGap, got.columnGap);
}

void SetText(ExportRecordCopy* copy, int length, uint8_t seed) {
  memset(copy->text, 0, sizeof copy->text);
  for (int i = 0; i < length; ++i) copy->text[i] = static_cast<uint8_t>(seed + i * 7);
  copy->textLength = length;
}

// A note's calls as the host sends them, the formats of its runs changing
// or not, with an empty run, a run of the longest host length, a long face
// name, a mark, new margins and tabs along the way.
std::vector<ExportRecordCopy> VariedCalls() {
  std::vector<ExportRecordCopy> calls;
  ExportRecordCopy copy;
  ResetExportRecordCopy(&copy);
  strcpy(copy.faceName, "Times New Roman");
  copy.fontSize = 48;
  for (int note = 0; note < 40; ++note) {
    copy.selector = DOC_EXPORT_NOTE;
    copy.storyKind = DOC_STORY_NOTE;
    copy.noteRefPosition = 1000 + note * 37;
    memset(copy.noteMark, 0, sizeof copy.noteMark);
    if (note % 5 == 4) {
      copy.noteMark[0] = 3;
      memcpy(copy.noteMark + 1, "abc", 3);
    }
    calls.push_back(copy);

    copy.selector = DOC_EXPORT_RUN;
    const int lengths[] = {0, 1, kMaxRunText, 17, 255};
    SetText(&copy, lengths[note % 5], static_cast<uint8_t>(note));
    if (note % 3 == 0) copy.charFlags = static_cast<uint32_t>(note) & kCarriedCharFlags;
    if (note % 7 == 1) {
      memset(copy.faceName, 0, sizeof copy.faceName);
      memset(copy.faceName, 'F', kFaceNameSlot - 1);
    } else if (note % 7 == 2) {
      memset(copy.faceName, 0, sizeof copy.faceName);
      strcpy(copy.faceName, "Arial");
    }
    if (note % 4 == 2) {
      copy.paragraph.leftIndent = note * 100;
      copy.alignment = note % 4;
      copy.colorIndex = static_cast<uint8_t>(note % 8);
      copy.tabs[note % kDocTabCount].tabPosition = note << 16;
    }
    if (note % 9 == 3) {
      copy.marginTop = note;
      copy.columnGap = -note;
    }
    calls.push_back(copy);
    // A second run in the same formats, then the note's end.
    SetText(&copy, 5, 'a');
    calls.push_back(copy);
    copy.selector = DOC_EXPORT_NOTE_END;
    calls.push_back(copy);
  }
  copy.selector = DOC_EXPORT_HEADER_FOOTER_FIRST + 2;
  copy.storyKind = DOC_STORY_HEADER_LAST;
  calls.push_back(copy);
  return calls;
}

TEST(RecordStore, DecodesEveryCallInOrder) {
  const std::vector<ExportRecordCopy> calls = VariedCalls();
  RecordStore store;
  for (const ExportRecordCopy& call : calls) ASSERT_TRUE(StoreRecord(&store, call));
  // Far fewer bytes than the copies: the calls span a few chunks only.
  EXPECT_GT(store.chunks.count(), 1);
  EXPECT_LT(static_cast<size_t>(store.chunks.count()) * sizeof(RecordChunk), calls.size() * sizeof(ExportRecordCopy) / 3);

  RecordCursor cursor = FirstRecord(store);
  ExportRecordCopy got;
  size_t index = 0;
  while (NextRecord(&cursor, &got)) {
    ASSERT_LT(index, calls.size());
    ExpectSameCopy(calls[index], got, index);
    ++index;
  }
  EXPECT_EQ(calls.size(), index);
}

TEST(RecordStore, ACopiedCursorResumesWhereItWas) {
  const std::vector<ExportRecordCopy> calls = VariedCalls();
  RecordStore store;
  for (const ExportRecordCopy& call : calls) ASSERT_TRUE(StoreRecord(&store, call));
  RecordCursor cursor = FirstRecord(store);
  ExportRecordCopy got;
  for (size_t i = 0; i < 101; ++i) ASSERT_TRUE(NextRecord(&cursor, &got));
  RecordCursor ahead = cursor;
  for (size_t i = 101; i < 140; ++i) {
    ASSERT_TRUE(NextRecord(&ahead, &got));
    ExpectSameCopy(calls[i], got, i);
  }
  ASSERT_TRUE(NextRecord(&cursor, &got));
  ExpectSameCopy(calls[101], got, 101);
}

TEST(RecordStore, ClearedStoreStartsAfresh) {
  const std::vector<ExportRecordCopy> calls = VariedCalls();
  RecordStore store;
  for (const ExportRecordCopy& call : calls) ASSERT_TRUE(StoreRecord(&store, call));
  ClearRecordStore(&store);
  ExportRecordCopy got;
  RecordCursor empty = FirstRecord(store);
  EXPECT_FALSE(NextRecord(&empty, &got));
  ASSERT_TRUE(StoreRecord(&store, calls[5]));
  RecordCursor cursor = FirstRecord(store);
  ASSERT_TRUE(NextRecord(&cursor, &got));
  ExpectSameCopy(calls[5], got, 5);
  EXPECT_FALSE(NextRecord(&cursor, &got));
}

}  // namespace
