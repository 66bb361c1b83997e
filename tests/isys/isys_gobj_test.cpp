// Object pool, priority lists, kind chains and searches.
#include "support/stdout_capture.hpp"
#include "src/isys/isys_gobjproc_local.hpp"
#include "src/isys/isys_gobjdl_local.hpp"
#include "src/isys/isys_gobj_local.hpp"
#include "tests/isys/isys_fixture.hpp"

#include <unistd.h>

using namespace isystest;

namespace {

using GObjTest = IsysTest;

// These tests check the object pool together with the structures that thread through it: priority
// lists, kind chains, display lists and processes. Objects get one-letter labels, and listOrder
// turns a list into a string while also checking its back links and tail, so one string comparison
// covers order and linkage. The fixture initialises the object system before each test, so the
// first object added starts from an empty pool. Many tests depend on a removed entry being handed
// out again by the next add, which is what would expose a link left behind by the removal. The
// cases in this table feed the sorted insert test.
struct OrderCase {
    // Also serves as the test name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    // Selects isysGObjAddHead, which goes before equal priorities, instead of isysGObjAdd, which
    // goes behind them.
    bool head;
    std::vector<uint32_t> pris;
    const char* order; // names are 'a', 'b', ... in the order of adding
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.what;
}

class GObjOrder : public IsysTest, public ::testing::WithParamInterface<OrderCase> {};

// Lists run from the smallest priority up. For 5, 5, 3 the plain add gives "a", "ab", "cab", and
// the head variant gives "a", "ba", "cba".
TEST_P(GObjOrder, SortedInsertKeepsUnsignedOrderAndTies) {
    const OrderCase& c = GetParam();
    char name = 'a';
    for (uint32_t pri : c.pris) {
        GObj* gop =
            c.head ? isysGObjAddHead(nullptr, GOBJ_LINK_0, pri) : isysGObjAdd(nullptr, GOBJ_LINK_0, pri);
        ASSERT_NE(gop, nullptr);
        gop->label = name++;
    }
    EXPECT_EQ(listOrder(GOBJ_LINK_0), c.order);
}

// The middle cases put three equal entries between a lower and a higher one, so the insert has to
// stop inside the list. In the unsigned case a signed comparison would give "cab", as 0x80000000
// and 0xffffffff would count as negative.
INSTANTIATE_TEST_SUITE_P(Cases, GObjOrder,
                         ::testing::Values(OrderCase{"behind", false, {5, 5, 3}, "cab"},
                                           OrderCase{"before", true, {5, 5, 3}, "cba"},
                                           OrderCase{"behindMiddle", false, {1, 9, 4, 4, 4}, "acdeb"},
                                           OrderCase{"beforeMiddle", true, {1, 9, 4, 4, 4}, "aedcb"},
                                           OrderCase{
                                               "unsigned", false, {0xffffffffu, 1, 0x80000000u}, "bca"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(GObjTest, MovesRelinkBehindOrBeforeEqualsAndNextToOthers) {
    GObj* x = isysGObjAdd(nullptr, GOBJ_LINK_2, 10);
    GObj* girl = isysGObjAdd(nullptr, GOBJ_LINK_0, 1);
    GObj* boy = isysGObjAdd(nullptr, GOBJ_LINK_0, 2);
    GObj* y = isysGObjAdd(nullptr, GOBJ_LINK_2, 20);
    x->label = 'x', girl->label = 'g', boy->label = 'b', y->label = 'y';
    // Each move puts the object directly behind x, so boy, moved second, ends up in front of girl.
    // Both take over the list and priority of x, which empties list 0.
    isysGObjMoveAfterGObj(girl, x);
    isysGObjMoveAfterGObj(boy, x);
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "xbgy");
    EXPECT_EQ(listOrder(GOBJ_LINK_0), "");
    EXPECT_EQ(boy->link, GOBJ_LINK_2);
    EXPECT_EQ(boy->pri, 10u);
    isysGObjRemove(girl);
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "xby");

    // y also drops from priority 20 to 10 here, which is why the next two moves are decided by the
    // tie rule alone.
    isysGObjMoveBeforeGObj(y, x);
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "yxb");
    isysGObjMove(y, GOBJ_LINK_2, 10); // behind x and b, which share priority 10
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "xby");
    isysGObjMoveHead(y, GOBJ_LINK_2, 10);
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "yxb");
    isysGObjMoveAfterGObj(y, y); // next to itself: nothing
    EXPECT_EQ(listOrder(GOBJ_LINK_2), "yxb");
}

// An object added next to another takes that object's list and priority. A null neighbour gives
// null and must not use up a pool entry.
TEST_F(GObjTest, AddNextToObjectTakesItsListAndPriorityAndRefusesNull) {
    GObj* a = isysGObjAdd(nullptr, GOBJ_LINK_3, 7);
    a->label = 'a';
    GObj* b = isysGObjAddAfterGObj(nullptr, a);
    GObj* c = isysGObjAddBeforeGObj(nullptr, a);
    ASSERT_TRUE(b && c);
    b->label = 'b', c->label = 'c';
    EXPECT_EQ(listOrder(GOBJ_LINK_3), "cab");
    EXPECT_EQ(c->pri, 7u);
    EXPECT_EQ(isysGObjAddAfterGObj(nullptr, nullptr), nullptr);
    EXPECT_EQ(isysGObjAddBeforeGObj(nullptr, nullptr), nullptr);
    // Walks the live entries in pool order: a, b, then c as the third. Nothing follows c, so the
    // two refused adds left no object behind.
    EXPECT_EQ(isysGObjGetExist_next(isysGObjGetExist_next(isysGObjGetExist_begin())), c);
    EXPECT_EQ(isysGObjGetExist_next(c), nullptr);
}

TEST_F(GObjTest, AddGivesAFreshObjectInAReusedEntry) {
    GObj* a = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    // Fields are filled with values a fresh object must not show. The entry is then freed and
    // taken again, so anything the add forgets to reset would still be visible.
    a->variable = 99;
    a->pause_cancel = 1;
    a->labelType = GOBJLABELTYPE_OBJECT;
    a->label = 4;
    a->mq.current_count = 5;
    isysGObjKindTableAdd(a, 3);
    isysGObjRemove(a);
    GObj* b = isysGObjAdd(iosOmBeforeFuncStandard, GOBJ_LINK_1, 0);
    // The checks below prove something only if the very same entry came back.
    ASSERT_EQ(b, a);
    // A live object's id is its own address, so the field has to be as wide as a pointer.
    EXPECT_EQ(b->id, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(b->variable, 0);
    EXPECT_EQ(b->pause_cancel, 0);
    EXPECT_EQ(b->labelType, GOBJLABELTYPE_ASSIGN_NOTHING);
    EXPECT_EQ(b->label, -1);
    EXPECT_EQ(b->mq.current_count, 0);
    EXPECT_EQ(b->kind, 0);
    EXPECT_EQ(b->process_head, nullptr);
    // The removal must also have taken the entry out of kind chain 3, otherwise a search would now
    // find the new, unrelated object.
    EXPECT_EQ(isysGObjSearchFromObjKindID_begin(3), nullptr);
}

// Fills the pool to its last entry, then tries both add variants. The two refusals together print
// a single line.
TEST_F(GObjTest, FullPoolRefusesTheNextAddWithAMessage) {
    for (int i = 0; i < GOBJ_POOL_SIZE; i++) ASSERT_NE(isysGObjAdd(nullptr, GOBJ_LINK_0, 0), nullptr) << i;
    stdoutCaptureBegin();
    EXPECT_EQ(isysGObjAdd(nullptr, GOBJ_LINK_0, 0), nullptr);
    EXPECT_EQ(isysGObjAddHead(nullptr, GOBJ_LINK_0, 0), nullptr);
    EXPECT_EQ(stdoutCaptureEnd(), "isys:not enough memory for GObj\n");
}

TEST_F(GObjTest, KindChainsKeepTheirOrderThroughRemovalAndKindChange) {
    GObj* g[4];
    for (int i = 0; i < 4; i++) {
        g[i] = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
        g[i]->label = 'a' + i;
        isysGObjKindTableAdd(g[i], 7);
    }
    // Follows the chain from begin through next until null, collecting labels, so the strings show
    // chain order and not pool order.
    auto chain = [](int kind) {
        std::string s;
        for (GObj* o = isysGObjSearchFromObjKindID_begin(kind); o; o = isysGObjSearchFromObjKindID_next(o))
            s += char(o->label);
        return s;
    };
    EXPECT_EQ(chain(7), "abcd");
    // Taking out b, from the middle, must close the gap in the kind chain and in the priority list
    // alike.
    isysGObjRemove(g[1]);
    EXPECT_EQ(chain(7), "acd");
    EXPECT_EQ(listOrder(GOBJ_LINK_0), "acd");
    // Setting a new kind moves the object: it leaves chain 7 by itself, without a separate
    // removal.
    isysGObjKindTableAdd(g[0], 65);
    EXPECT_EQ(chain(7), "cd");
    EXPECT_EQ(chain(65), "a");
    isysGObjKindTableAdd(g[2], 7); // again the same kind: to the end
    EXPECT_EQ(chain(7), "dc");
    // Only the chain is left here. The object itself stays in the pool.
    isysGObjKindTableRemove(g[3]);
    EXPECT_EQ(chain(7), "c");
    // Kind 0 is what a fresh object carries, and searching for it gives nothing even though
    // objects exist. 66 and -1 must give null as well.
    EXPECT_EQ(isysGObjSearchFromObjKindID_begin(0), nullptr);
    EXPECT_EQ(isysGObjSearchFromObjKindID_begin(66), nullptr);
    EXPECT_EQ(isysGObjSearchFromObjKindID_begin(-1), nullptr);
}

// Removal looks for the object in the chain its kind names. Chain 5 holds only a, so the search
// for b fails and the program reports and exits with code 3. EXPECT_EXIT runs this in a child
// process, so neither the exit nor the redirected output touches the other tests.
TEST_F(GObjTest, ObjectMissingFromItsNonEmptyKindChainIsFatal) {
    GObj* a = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    GObj* b = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    isysGObjKindTableAdd(a, 5);
    b->kind = 5; // claims the kind without being chained
    // The report goes to the console output; the death test reads the error output.
    EXPECT_EXIT((dup2(2, 1), isysGObjRemove(b)), ::testing::ExitedWithCode(3),
                "ASSERT FROM FILE:\"isys/gobj\"");
}

TEST_F(GObjTest, SearchesFindTheFirstInPoolOrder) {
    GObj* cam = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    GObj* o1 = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    GObj* o2 = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    // All three share label 12, and the camera comes first in the pool. The layout search must
    // therefore check the label type too, or it would return cam.
    cam->labelType = GOBJLABELTYPE_CAMERA, cam->label = 12;
    o1->labelType = GOBJLABELTYPE_OBJECT, o1->label = 12;
    o2->labelType = GOBJLABELTYPE_OBJECT, o2->label = 12;
    EXPECT_EQ(isysGObjSearchFromObjLayoutID(12), o1);
    EXPECT_EQ(isysGObjSearchFromLabelTypeID(GOBJLABELTYPE_OBJECT), o1);
    EXPECT_EQ(isysGObjSearchFromLabelTypeID(GOBJLABELTYPE_CAMERA), cam);
    // With the first match gone, the search goes on to the next one in pool order.
    isysGObjRemove(o1);
    EXPECT_EQ(isysGObjSearchFromObjLayoutID(12), o2);
    EXPECT_EQ(isysGObjSearchFromObjLayoutID(13), nullptr);
}

// The list goes "abc", "ac", "acd", "cd". The repeated removal of a meets an entry that is already
// free and must not unlink anything a second time.
TEST_F(GObjTest, SecondRemovalOfAnEntryLeavesTheListIntact) {
    GObj* a = addNamed('a');
    GObj* b = addNamed('b');
    addNamed('c');
    isysGObjRemove(b);
    GObj* d = addNamed('d'); // takes b's entry
    ASSERT_EQ(d, b);
    isysGObjRemove(a);
    isysGObjRemove(a);
    EXPECT_EQ(listOrder(GOBJ_LINK_0), "cd");
}

// The reused entry is linked again with priority 3. Had the old link at priority 1 survived the
// removal, the entry would still be part of the list while being inserted, and dlOrder would see
// the damage.
TEST_F(GObjTest, RemovedObjectLeavesItsDisplayListBeforeItsEntryIsReused) {
    GObj* a = addNamed('a');
    GObj* b = addNamed('b');
    GObj* cam = addNamed('k');
    isysGObjLinkObjDL(a, tagObj, 0, 1, 1);
    isysGObjLinkObjDL(b, tagObj, 0, 2, 1);
    isysGObjLinkCameraDL(cam, nullptr, 0, 1, 1);
    isysGObjRemove(a);
    isysGObjRemove(cam);
    GObj* c = addNamed('c'); // a's entry
    GObj* k2 = addNamed('m');
    // c has to be the entry that was linked before, otherwise the test would not exercise reuse.
    ASSERT_EQ(c, a);
    isysGObjLinkObjDL(c, tagObj, 0, 3, 1);
    isysGObjLinkCameraDL(k2, nullptr, 0, 1, 1);
    EXPECT_EQ(dlOrder(gobj_dl_link_head[0], gobj_dl_link_tail[0]), "bc");
    EXPECT_EQ(dlOrder(gobj_camera_dl_link_head, gobj_camera_dl_link_tail), "m");
}

TEST_F(GObjTest, RemoveAllFreesEveryEntryListAndChain) {
    for (int i = 0; i < 5; i++) {
        // Each object is placed in four structures: a priority list (0 to 2), kind chain 2, the
        // process pool and display list 1. Removing all of them has to empty every one.
        GObj* g = addNamed('a' + i, i % 3);
        isysGObjKindTableAdd(g, 2);
        addProc(g, "p", IOS_PRI_GOBJPROC_2);
        isysGObjLinkObjDLHead(g, tagObj, 1, 0, 1);
    }
    isysGObjRemoveAll();
    EXPECT_EQ(isysGObjGetExist_begin(), nullptr);
    for (int n = 0; n < GOBJ_LINK_MAX; n++) EXPECT_EQ(gobj_link_head[n], nullptr) << n;
    EXPECT_EQ(gobj_dl_link_head[1], nullptr);
    EXPECT_EQ(isysGObjSearchFromObjKindID_begin(2), nullptr);
    // An id of 0 marks a process entry as free.
    for (int i = 0; i < isys_max_gobj_process; i++) EXPECT_EQ(isys_gobj_process[i].id, 0u) << i;
}

TEST_F(GObjTest, ActivityMasksSetAndClearSingleBits) {
    isysGObjActiveLink(3, 1);
    // Any value other than 0 means on: 7 must set bit 5 alone, not three bits. The exact
    // comparisons also need both masks to be empty when the test starts.
    isysGObjActiveLink(5, 7);
    isysGObjActiveLink(3, 0);
    isysGObjActiveDlLink(2, 1);
    EXPECT_EQ(active_gobj_link, 1u << 5);
    EXPECT_EQ(active_gobj_dl_link, 1u << 2);
}

TEST_F(GObjTest, PoolsComeFromTheStagePartitionAtEveryStart) {
    // id holds an object's own address, so a narrower field would cut it on a 64-bit host.
    static_assert(sizeof(GObj::id) == sizeof(void*) && sizeof(GObj::variable) == sizeof(void*));
    static_assert(sizeof(GObjProcess::id) == sizeof(void*));
    addNamed('a');
    // Gives up the memory under the current pools, so no object may be touched between here and
    // isysInitialize.
    iosMallocResetPartition(ios_partition_isys);
    int before = iosMallocFreeBytes(ios_partition_isys);
    isysInitialize();
    int taken = before - iosMallocFreeBytes(ios_partition_isys);
    // A lower bound, as only the room for the two pools is demanded and the start may take more.
    EXPECT_GE(size_t(taken), sizeof(GObj) * GOBJ_POOL_SIZE + sizeof(GObjProcess) * GOBJPROC_POOL_SIZE);
    EXPECT_EQ(isys_max_gobj, GOBJ_POOL_SIZE);
    EXPECT_EQ(isys_max_gobj_process, GOBJPROC_POOL_SIZE);
    EXPECT_EQ(isysGObjGetExist_begin(), nullptr);
    // The list head pointed into the discarded pool and must not survive the new start.
    EXPECT_EQ(gobj_link_head[0], nullptr);
}

} // namespace
