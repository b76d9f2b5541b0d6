/*
 * Checks the drawing-symbol model: its type tables, the allocation and release of symbol trees,
 * counting, and the stacks of open groups. Small builders give symbols heap-allocated payloads,
 * Chain links them into a list, and Group hangs such a list under a parent. The finished tree then
 * goes to FreeSymbolList or a SymbolListOwner, which takes over whatever hangs from it. Tests on
 * the SymbolHeap fixture compare heap use before and after, so a payload that release misses, or a
 * symbol never linked into a tree, fails the test. The group stack tests need no heap and work on
 * local symbols.
 */
#include "picture/model/symbol.h"

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"

namespace {

// ---- builders ----------------------------------------------------------------

char* HeapString(const char* text) {
  // The extra byte is for the terminator: "Arial" takes 6 bytes. The copy comes from RtMalloc so
  // that it counts in StandInMemoryInUse and release code can free it like any other owned block.
  size_t bytes = strlen(text) + 1;
  char* copy = static_cast<char*>(RtMalloc(bytes));
  memcpy(copy, text, bytes);
  return copy;
}

uint8_t* HeapBytes(size_t bytes, uint8_t fill) {
  uint8_t* block = static_cast<uint8_t*>(RtMalloc(bytes));
  memset(block, fill, bytes);
  return block;
}

Symbol* Make(uint8_t type) {
  // A failed allocation is reported but null is still returned, because gtest's fatal ASSERT
  // macros work only in functions returning void.
  Symbol* s = AllocSymbol(type);
  EXPECT_NE(s, nullptr);
  return s;
}

// Links the symbols through `next` and returns the first.
Symbol* Chain(std::initializer_list<Symbol*> symbols) {
  // Both ends start null, so an empty set of symbols yields a null head. A symbol has a single
  // next link and can therefore sit in one chain only.
  SymbolList list = {nullptr, nullptr};
  for (Symbol* s : symbols) AppendSymbol(&list, s);
  return list.head;
}

Symbol* Polygon(uint8_t type, int16_t count) {
  Symbol* s = Make(type);
  // The symbol owns this array. A count of 4 gives the points (0,0), (1,-1), (2,-2) and (3,-3);
  // for a count of zero or less AllocPoints returns null and the loop makes no pass.
  s->fill.poly.points = AllocPoints(count);
  s->fill.poly.pointCount = count;
  for (int16_t i = 0; i < count; ++i) s->fill.poly.points[i] = {i, static_cast<int16_t>(-i)};
  return s;
}

Symbol* LabelSymbol(const char* text) {
  Symbol* s = Make(SYM_LABEL);
  s->label.text = HeapString(text);
  s->label.faceName = HeapString("Arial");
  // The length leaves out the terminator, so "Hello" gives 5. The label owns three separate
  // blocks: text, face name and spacing. The three spacing entries match spacingCount, not the
  // length of the text.
  s->label.length = static_cast<int16_t>(strlen(text));
  s->label.spacingCount = 3;
  s->label.spacing = static_cast<int16_t*>(RtCalloc(3, sizeof(int16_t)));
  return s;
}

Symbol* Group(uint8_t type, Symbol* members) {
  Symbol* s = Make(type);
  // Ownership of the member chain passes to the group, so the caller must not free the members as
  // well. A null chain makes an empty group.
  s->children = members;
  return s;
}

// A temporary BMP file named the way the metafile reader names its spools.
std::string SpoolFile() {
  char dir[MAX_PATH];
  char name[MAX_PATH];
  EXPECT_NE(GetTempPathA(sizeof dir, dir), 0u);
  // Zero as the third argument makes the call pick a unique name and create the file, which is why
  // callers can test that it exists right away.
  EXPECT_NE(GetTempFileNameA(dir, "pct", 0, name), 0u);
  return name;
}

// ---- type codes ----------------------------------------------------------------

TEST(SymbolTypes, NamesOfTheWritersTables) {
  struct Row {
    SymbolType code;
    const char* name;
    SymbolLayout layout;
  };
  const Row rows[] = {
      {SYM_ARC, "Arc", LAYOUT_ARC},
      {SYM_POLYGON_CLOSED, "Polygon (closed)", LAYOUT_POINTS},
      {SYM_COMPOSITE, "Composite", LAYOUT_GROUP},
      {SYM_ELLIPSE, "Ellipse", LAYOUT_BOX},
      {SYM_LABEL, "Label", LAYOUT_LABEL},
      {SYM_LINE, "Line", LAYOUT_LINE},
      {SYM_POLYGON_OPEN, "Polygon (open)", LAYOUT_POINTS},
      {SYM_PIE, "Pie", LAYOUT_ARC},
      {SYM_RECTANGLE, "Rectangle", LAYOUT_BOX},
      {SYM_ROUND_RECT, "Round Rect", LAYOUT_BOX},
      {SYM_CHORD, "Chord", LAYOUT_ARC},
      {SYM_CLOCKWISE_ARC, "Clockwise_arc", LAYOUT_ARC},
      {SYM_CLOSED_PARABOLA, "Closed_parabola", LAYOUT_PARABOLA},
      {SYM_CLOSED_SPLINE, "Closed_spline", LAYOUT_POINTS},
      {SYM_CLOSED_PATH, "Closed_path", LAYOUT_GROUP},
      {SYM_OPEN_PARABOLA, "Open_parabola", LAYOUT_PARABOLA},
      {SYM_OPEN_SPLINE, "Open_spline", LAYOUT_POINTS},
      {SYM_OPEN_PATH, "Open_path", LAYOUT_GROUP},
      {SYM_BITMAP, "Bitmap", LAYOUT_BITMAP},
      {SYM_OPEN_BEZIER, "Open_bezier", LAYOUT_POINTS},
      {SYM_CLOSED_BEZIER, "Closed_bezier", LAYOUT_POINTS},
      {SYM_TEXT, "Text", LAYOUT_NONE},
      {SYM_VBM, "Vbm", LAYOUT_BITMAP},
      {SYM_CLIP_PATH, "Clip_path", LAYOUT_GROUP},
      {SYM_TILED_PATH, "TILED_PATH", LAYOUT_GROUP},
      {SYM_CURVE_TEXT, "CurveText", LAYOUT_NONE},
      {SYM_PAINT_RGN, "PaintRgn", LAYOUT_POINTS},
      {SYM_SET_ROP2, "SetROP2", LAYOUT_NONE},
      {SYM_BEGIN_GROUP, "BeginGroup", LAYOUT_NONE},
      {SYM_END_GROUP, "EndGroup", LAYOUT_NONE},
      {SYM_COMMENT, "Comment", LAYOUT_NONE},
      {SYM_CLIP, "Clip", LAYOUT_NONE},
  };
  // Marks the codes the table covers, so that the second loop can check that the remaining ones
  // are unnamed and have no layout.
  std::vector<bool> named(SYMBOL_TYPE_COUNT, false);
  for (const Row& row : rows) {
    EXPECT_STREQ(SymbolTypeNames[row.code], row.name) << int(row.code);
    EXPECT_EQ(SymbolLayoutOf(row.code), row.layout) << row.name;
    // Filled shapes are exactly the point, parabola, box and arc layouts. Lines, labels, bitmaps
    // and groups must answer false, as must the named codes with LAYOUT_NONE.
    bool filled = row.layout == LAYOUT_POINTS || row.layout == LAYOUT_PARABOLA ||
                  row.layout == LAYOUT_BOX || row.layout == LAYOUT_ARC;
    EXPECT_EQ(IsFilledShape(row.code), filled) << row.name;
    EXPECT_EQ(IsGroupSymbol(row.code), row.layout == LAYOUT_GROUP) << row.name;
    named[row.code] = true;
  }
  // Every other code has no kind.
  for (int code = 0; code < SYMBOL_TYPE_COUNT; ++code) {
    if (named[code]) continue;
    EXPECT_STREQ(SymbolTypeNames[code], "NULL") << code;
    EXPECT_EQ(SymbolLayoutOf(code), LAYOUT_NONE) << code;
  }
  EXPECT_STREQ(SymbolTypeName(SYM_CLIP), "Clip");
  // The lookup by function must also answer for codes that are no symbol kind, up to 255, the
  // largest value a uint8_t type can carry.
  EXPECT_STREQ(SymbolTypeName(53), "NULL");
  EXPECT_STREQ(SymbolTypeName(255), "NULL");
}

// ---- allocation and release ----------------------------------------------------

class SymbolHeap : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = StandInMemoryInUse(); }
  // Runs after the test body has returned, so local owners have already freed their lists when the
  // heap is compared. The limit is lifted first because it is shared state and would otherwise
  // carry over into the next test.
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(StandInMemoryInUse(), baseline_) << "heap blocks left behind";
  }
  size_t baseline_ = 0;
};

TEST_F(SymbolHeap, NewSymbolIsZeroFilled) {
  SymbolListOwner s(Make(SYM_ROUND_RECT));
  EXPECT_EQ(s->type, SYM_ROUND_RECT);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s.get());
  // Starts at 1 because byte 0 holds the type. The raw bytes are compared, so padding between
  // fields has to be zero too.
  for (size_t i = 1; i < sizeof(Symbol); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(SymbolHeap, FreeingAnEmptyListDoesNothing) { FreeSymbolList(nullptr); }

TEST_F(SymbolHeap, FreeSymbolListReleasesEveryOwnedBlock) {
  // Every kind that owns something, nested in groups of every type.
  Symbol* patterned = Polygon(SYM_POLYGON_CLOSED, 4);
  patterned->fill.fillStyle = FILL_PATTERN;
  patterned->extraData = HeapBytes(48 + 32, 0x28);

  // The PICT writer hangs an 8-byte hatch pattern on hatched fills.
  Symbol* hatched = Make(SYM_RECTANGLE);
  hatched->fill.fillStyle = FILL_HATCHED + 3;
  hatched->extraData = HeapBytes(8, 0xAA);

  // Fill kind 128 also carries a pattern copy (arc records).
  Symbol* pie = Make(SYM_PIE);
  pie->fill.fillStyle = 128;
  pie->extraData = HeapBytes(80, 0x28);

  Symbol* comment = Make(SYM_COMMENT);
  // The data is owned here without any fill style being set, unlike the patterned and hatched
  // shapes above.
  comment->extraData = HeapBytes(11, 'c');
  comment->penColor = 10;

  Symbol* inMemory = Make(SYM_BITMAP);
  inMemory->penStyle = BITMAP_IN_MEMORY;
  inMemory->bitmap.image = HeapBytes(40 + 8 + 4, 0);

  std::string spoolPath = SpoolFile();
  ASSERT_TRUE(std::filesystem::exists(spoolPath));
  Symbol* spooled = Make(SYM_VBM);
  // For bitmaps penStyle says what image points to: here a heap string with the path of a file,
  // above the pixels themselves. Release has to delete the file and also free the string.
  spooled->penStyle = BITMAP_IN_FILE;
  spooled->bitmap.image = HeapString(spoolPath.c_str());

  // A parabola still holding its control points: nothing to free there,
  // whatever the bytes look like as a pointer.
  Symbol* raw = Make(SYM_OPEN_PARABOLA);
  raw->fill.parabola.control[0] = {0x1234, 0x5678};
  raw->fill.parabola.control[1] = {10, 10};
  raw->fill.parabola.control[2] = {20, 0};

  // A flattened one owns its array.
  Symbol* flat = Make(SYM_CLOSED_PARABOLA);
  flat->fill.parabola.control[1] = {10, 10};
  flat->fill.poly.points = AllocPoints(5);
  flat->fill.poly.pointCount = 5;
  // This flag tells release that the points field holds a real pointer. In the raw parabola above
  // it is still zero, so the same storage counts as control points.
  flat->fill.parabola.flattened = 1;
  EXPECT_EQ(flat->fill.parabola.flattened, 1);

  // A Closed_path whose collected polygon was never flushed.
  Symbol* closedPath = Group(SYM_CLOSED_PATH, Chain({Polygon(SYM_POLYGON_OPEN, 3), LabelSymbol("in path")}));
  // This group owns two things at once, its children and an array of seven points, and release
  // must reach both.
  closedPath->fill.poly.points = AllocPoints(7);
  closedPath->fill.poly.pointCount = 7;

  Symbol* inner = Group(SYM_COMPOSITE, Chain({LabelSymbol("inner"), Polygon(SYM_CLOSED_BEZIER, 7)}));
  Symbol* outer = Group(SYM_COMPOSITE, Chain({inner, closedPath, Make(SYM_LINE)}));
  // Members of clip and tiled paths have to be freed although CountSymbols does not descend into
  // them, so release walks further than counting does.
  Symbol* clipPath = Group(SYM_CLIP_PATH, Chain({Polygon(SYM_PAINT_RGN, 2), LabelSymbol("clip")}));
  Symbol* tiled = Group(SYM_TILED_PATH, Chain({Polygon(SYM_OPEN_SPLINE, 4)}));
  Symbol* openPath = Group(SYM_OPEN_PATH, Chain({Make(SYM_ELLIPSE), hatched}));

  // Each symbol built above hangs from this head, directly or through a group: hatched, for
  // instance, is reached through openPath. One left out would show up as a leak in TearDown.
  Symbol* head = Chain({patterned, LabelSymbol("Hello"), outer, pie, comment, inMemory, spooled, raw,
                        flat, clipPath, tiled, openPath, Make(SYM_CLIP), Make(SYM_SET_ROP2)});
  EXPECT_GT(StandInMemoryInUse(), baseline_);

  FreeSymbolList(head);  // ASan reports any double or invalid free

  EXPECT_FALSE(std::filesystem::exists(spoolPath)) << "spooled bitmap left on disk";
  // TearDown checks that the heap is back where it was.
}

TEST_F(SymbolHeap, ReleasedBlocksAreNotFreedAgain) {
  // Writers release what they consume and leave 0 behind.
  Symbol* bitmap = Make(SYM_BITMAP);
  bitmap->penStyle = BITMAP_IN_FILE;  // image already consumed: no file to delete
  Symbol* label = Make(SYM_LABEL);
  label->label.faceName = HeapString("Courier");
  Symbol* polygon = Make(SYM_POLYGON_OPEN);
  // The style announces a pattern, but extraData and points are still null from the zero fill.
  // Release must look at the pointers and not rely on the style alone.
  polygon->fill.fillStyle = FILL_PATTERN;
  FreeSymbolList(Chain({bitmap, label, polygon, Group(SYM_COMPOSITE, nullptr)}));
}

TEST_F(SymbolHeap, SpooledFileAlreadyGoneIsNoFault) {
  std::string path = SpoolFile();
  std::filesystem::remove(path);
  Symbol* bitmap = Make(SYM_BITMAP);
  bitmap->penStyle = BITMAP_IN_FILE;
  // The file is gone but the path string is not: it must still be freed, which TearDown verifies.
  bitmap->bitmap.image = HeapString(path.c_str());
  FreeSymbolList(bitmap);
}

TEST_F(SymbolHeap, InMemoryImageIsNotTakenForAPath) {
  // The DIB's first bytes spell the name of an existing file: only a
  // spooled image names a file to delete.
  std::string path = SpoolFile();
  Symbol* bitmap = Make(SYM_BITMAP);
  bitmap->penStyle = BITMAP_IN_MEMORY;
  bitmap->bitmap.image = HeapString(path.c_str());
  FreeSymbolList(bitmap);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Release rightly left the file alone, so the test has to remove it.
  std::filesystem::remove(path);
}

TEST_F(SymbolHeap, OwnerFreesTheListAtScopeEnd) {
  {
    SymbolListOwner list(Chain({LabelSymbol("owned"), Polygon(SYM_POLYGON_CLOSED, 3)}));
    EXPECT_GT(StandInMemoryInUse(), baseline_);
  }
  // Unlike the list, this block lives until the end of the test body, which is still before
  // TearDown measures the heap.
  std::unique_ptr<uint8_t, BlockDeleter> block(HeapBytes(16, 1));
  FreeBlock(nullptr);
}

TEST_F(SymbolHeap, AllocationFailsCleanlyWhenTheHeapIsExhausted) {
  // Setting the limit to the present use leaves no room for even one more byte.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(AllocSymbol(SYM_LINE), nullptr);
  EXPECT_EQ(AllocPoints(10), nullptr);
  // With memory available again, the null results below can come only from the counts 0 and -3.
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(AllocPoints(0), nullptr);
  EXPECT_EQ(AllocPoints(-3), nullptr);
}

// ---- counting ------------------------------------------------------------------

TEST_F(SymbolHeap, CountSymbolsAddsMembersOfWalkedGroups) {
  // Three symbols at the top level plus the two members of the composite make 5.
  SymbolListOwner three(Chain({Make(SYM_LINE), Group(SYM_COMPOSITE, Chain({Make(SYM_LINE), Make(SYM_LABEL)})),
                               Make(SYM_RECTANGLE)}));
  int32_t total = 0;
  CountSymbols(three.get(), &total);
  EXPECT_EQ(total, 5);
  CountSymbols(three.get(), &total);  // adds to the total it is given
  EXPECT_EQ(total, 10);
  CountSymbols(nullptr, &total);
  EXPECT_EQ(total, 10);

  // The members of Closed_path and Open_path count, nested; those of
  // Clip_path and TILED_PATH, which no walk descends into, do not.
  struct Case {
    SymbolType group;
    int32_t expected;
  };
  const Case cases[] = {
      {SYM_COMPOSITE, 5}, {SYM_CLOSED_PATH, 5}, {SYM_OPEN_PATH, 5}, {SYM_CLIP_PATH, 1}, {SYM_TILED_PATH, 1},
  };
  for (const Case& c : cases) {
    Symbol* nested = Group(SYM_COMPOSITE, Chain({Make(SYM_LINE), Make(SYM_LINE)}));
    // The group itself, the nested composite, its two lines and the last line make 5. For a group
    // that is not walked, only the group itself counts.
    SymbolListOwner group(Group(c.group, Chain({nested, Make(SYM_LINE)})));
    int32_t count = 0;
    CountSymbols(group.get(), &count);
    EXPECT_EQ(count, c.expected) << SymbolTypeName(c.group);
  }
}

// ---- group stacks --------------------------------------------------------------

TEST(GroupStacks, StartEmpty) {
  // These two stacks are globals, so this test holds only while no earlier test in the process
  // leaves a group on them. The push test below uses a local stack instead.
  EXPECT_EQ(gComp.top, -1);
  EXPECT_EQ(gPath.top, -1);
  EXPECT_EQ(GroupStackTop(&gComp), nullptr);
}

TEST(GroupStacks, ScaleFromFrameAndStretch) {
  struct Case {
    int32_t low, high;
    int16_t stretch;
    float scale;
  };
  // The scale is the width divided by the sum of width and stretch: a width of 100 with stretch
  // -20 gives 100 / 80 = 1.25. A zero sum gives 1. In the last row 32767 + 1 wraps to -32768,
  // which turns the scale negative.
  const Case cases[] = {
      {0, 100, -50, 2.0f},      // 100 / 50
      {0, 100, -100, 1.0f},     // zero divisor
      {0, 100, 0, 1.0f},        // no stretch
      {0, 100, -20, 1.25f},     // 100 / 80
      {10, 110, 100, 0.5f},     // 100 / 200
      {0, 65636, -50, 2.0f},    // the width taken as 16 bits: 100
      {0, 32767, 1, -32767.0f / 32768.0f},  // the 16-bit sum wraps
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(GroupScale(c.low, c.high, c.stretch), c.scale)
        << c.low << ".." << c.high << " stretch " << c.stretch;
}

TEST(GroupStacks, PushComputesBothScalesAndRefusesTheSixteenth) {
  GroupStack stack;
  // A stale value, so that the reset has something to undo.
  stack.top = 7;
  ResetGroupStack(&stack);
  EXPECT_EQ(stack.top, -1);

  // One more than the stack holds, for the push that must be refused.
  Symbol groups[GROUP_STACK_SIZE + 1];
  memset(groups, 0, sizeof groups);
  for (int i = 0; i <= GROUP_STACK_SIZE; ++i) {
    groups[i].type = SYM_COMPOSITE;
    groups[i].frame = {0, 0, 100, 40};
    groups[i].stretchX = -50;
    // Only the first group has no vertical stretch, which lets entries 0 and 1 show different
    // vertical scales, 1 and 0.5, from the same frame height of 40.
    groups[i].stretchY = static_cast<int16_t>(i == 0 ? 0 : 40);
  }
  for (int i = 0; i < GROUP_STACK_SIZE; ++i) ASSERT_EQ(PushGroup(&stack, &groups[i]), ERR_OK) << i;
  EXPECT_EQ(stack.top, GROUP_STACK_SIZE - 1);
  EXPECT_EQ(stack.entries[0].marker, 0);
  EXPECT_EQ(stack.entries[0].symbol, &groups[0]);
  EXPECT_FLOAT_EQ(stack.entries[0].xScale, 2.0f);
  EXPECT_FLOAT_EQ(stack.entries[0].yScale, 1.0f);
  EXPECT_FLOAT_EQ(stack.entries[1].yScale, 0.5f);  // 40 / 80

  EXPECT_EQ(PushGroup(&stack, &groups[GROUP_STACK_SIZE]), ERR_BAD_FORMAT);
  EXPECT_EQ(stack.top, GROUP_STACK_SIZE - 1) << "a refused push changed the stack";
  EXPECT_EQ(GroupStackTop(&stack), &groups[GROUP_STACK_SIZE - 1]);

  for (int i = 0; i < GROUP_STACK_SIZE; ++i) PopGroup(&stack);
  EXPECT_EQ(stack.top, -1);
  PopGroup(&stack);  // popping an empty stack leaves it empty
  EXPECT_EQ(stack.top, -1);
  EXPECT_EQ(GroupStackTop(&stack), nullptr);
  // A push still works after the extra pop, because top stayed at -1 and did not slip below it.
  EXPECT_EQ(PushGroup(&stack, &groups[0]), ERR_OK);
}

}  // namespace
