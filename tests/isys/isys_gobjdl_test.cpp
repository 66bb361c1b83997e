// Display lists and the camera display list: sorted inserts, console lines, relinking.
#include "support/stdout_capture.hpp"
#include "src/isys/isys_gobjdl_local.hpp"
#include "tests/isys/isys_fixture.hpp"

#include <cstdio>

using namespace isystest;

namespace {

// These tests check the numbered display lists and the single camera list, both sorted by rising
// display priority. The helpers create labelled objects, link them while capturing console output,
// and read a list back as a string through dlOrder, which also verifies back links and tail. An
// object has one set of display links, so it can be in one object list or in the camera list but
// not in two at once, and linking it again has to move it.
struct DlTest : IsysTest {
    GObj* obj(char name) {
        GObj* gop = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
        gop->label = name;
        return gop;
    }
    std::string order(int n) { return dlOrder(gobj_dl_link_head[n], gobj_dl_link_tail[n]); }
    std::string cameras() { return dlOrder(gobj_camera_dl_link_head, gobj_camera_dl_link_tail); }
    // Links with the console lines captured.
    std::string link(GObj* gop, int dl_link, uint32_t pri) {
        stdoutCaptureBegin();
        isysGObjLinkObjDL(gop, tagObj, dl_link, pri, 1);
        return stdoutCaptureEnd();
    }
    // Formats the pointer with the same %p conversion, so the expected text for null follows
    // whatever the platform's library prints.
    static std::string line(const char* text, const void* p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %p\n", text, p);
        return buf;
    }
};

// By steps: "a", "ba", "bac", "bdac", "bedac". Only an insert into an empty list or at either end
// prints a line. One in the middle is silent.
TEST_F(DlTest, SortedLinkReportsWhereTheObjectWent) {
    GObj* a = obj('a');
    GObj* b = obj('b');
    GObj* c = obj('c');
    GObj* d = obj('d');
    GObj* e = obj('e');
    EXPECT_EQ(link(a, 2, 10), line("no_entry", nullptr));
    EXPECT_EQ(link(b, 2, 5), line("add to head", a));
    EXPECT_EQ(link(c, 2, 10), line("add to tail", nullptr));
    EXPECT_EQ(link(d, 2, 7), "");
    EXPECT_EQ(link(e, 2, 5), ""); // behind the equal b
    EXPECT_EQ(order(2), "bedac");
    EXPECT_EQ(a->dl_link, 2);
    EXPECT_EQ(a->display_func, tagObj);
    stdoutCaptureBegin();
    // A move uses the same sorted insert, so it reports in the same way.
    isysGObjMoveObjDL(b, 2, 99);
    EXPECT_EQ(stdoutCaptureEnd(), line("add to tail", nullptr));
    EXPECT_EQ(order(2), "edacb");
}

TEST_F(DlTest, HeadVariantsGoBeforeEqualsSilently) {
    GObj* a = obj('a');
    GObj* b = obj('b');
    GObj* c = obj('c');
    GObj* d = obj('d');
    stdoutCaptureBegin();
    isysGObjLinkObjDLHead(a, tagObj, 1, 4, 1);
    isysGObjLinkObjDLHead(b, tagObj, 1, 4, 1);
    isysGObjLinkObjDLHead(c, tagObj, 1, 9, 1);
    isysGObjLinkObjDLHead(d, tagObj, 1, 9, 1);
    EXPECT_EQ(stdoutCaptureEnd(), "");
    EXPECT_EQ(order(1), "badc");
    // The string stays the same, but a now has priority 9 and stands before its equals d and c
    // instead of behind b at 4.
    isysGObjMoveObjDLHead(a, 1, 9);
    EXPECT_EQ(order(1), "badc");
    isysGObjMoveObjDLHead(c, 1, 0);
    EXPECT_EQ(order(1), "cbad");
}

TEST_F(DlTest, NextToOperationsTakeTheOthersListAndPriority) {
    GObj* a = obj('a');
    GObj* b = obj('b');
    GObj* c = obj('c');
    GObj* d = obj('d');
    link(a, 3, 6);
    isysGObjLinkObjDLAfterGObj(b, tagObj, 2, a);
    isysGObjLinkObjDLBeforeGObj(c, tagObj, 2, a);
    EXPECT_EQ(order(3), "cab");
    EXPECT_EQ(b->dl_pri, 6u);
    EXPECT_EQ(c->dl_link, 3);
    EXPECT_EQ(b->target_obj, 2u);
    link(d, 0, 1);
    // d leaves list 0 and joins list 3 behind b, so the neighbour decides the list as well as the
    // place.
    isysGObjMoveObjDLAfterGObj(d, b);
    EXPECT_EQ(order(3), "cabd");
    EXPECT_EQ(order(0), "");
    isysGObjMoveObjDLBeforeGObj(b, c);
    EXPECT_EQ(order(3), "bcad");
    isysGObjRemoveObjDL(a);
    isysGObjRemoveObjDL(nullptr);
    EXPECT_EQ(order(3), "bcd");
    // Null display function or null neighbour: nothing.
    isysGObjLinkObjDL(a, nullptr, 3, 0, 1);
    isysGObjLinkObjDLAfterGObj(a, tagObj, 1, nullptr);
    isysGObjLinkObjDLBeforeGObj(a, nullptr, 1, b);
    EXPECT_EQ(order(3), "bcd");
    // The refused calls must not have touched the links of a, which is in no list at this point.
    EXPECT_EQ(a->dl_next, nullptr);
}

TEST_F(DlTest, LinkingALinkedObjectMovesItInsteadOfBreakingTheList) {
    GObj* a = obj('a');
    GObj* b = obj('b');
    GObj* c = obj('c');
    GObj* k = obj('k');
    link(a, 0, 1);
    link(b, 0, 2);
    link(c, 0, 3);
    // b is already linked. The call must take it out first and then insert it by its new priority
    // 9, behind c.
    link(b, 0, 9);
    EXPECT_EQ(order(0), "acb");
    link(b, 4, 0);
    EXPECT_EQ(order(0), "ac");
    EXPECT_EQ(order(4), "b");
    // Linking next to b takes c out of list 0 and into list 4, the list b is in.
    isysGObjLinkObjDLAfterGObj(c, tagObj, 1, b);
    EXPECT_EQ(order(0), "a");
    EXPECT_EQ(order(4), "bc");
    // One set of display fields: a camera link takes the object out of its object list.
    isysGObjLinkCameraDL(k, nullptr, 0, 1, 1);
    isysGObjLinkCameraDL(c, nullptr, 5, 1, 1);
    EXPECT_EQ(order(4), "b");
    EXPECT_EQ(cameras(), "kc");
    // The reverse direction: linking a camera into an object list takes it out of the camera list.
    link(k, 4, 0);
    EXPECT_EQ(cameras(), "c");
    EXPECT_EQ(order(4), "bk"); // behind the equal b
    isysGObjRemoveCameraDL(b); // not in the camera list: nothing
    EXPECT_EQ(order(4), "bk");
}

TEST_F(DlTest, CameraListIsSortedAndLeavesTheListNumber) {
    GObj* a = obj('a');
    GObj* b = obj('b');
    GObj* c = obj('c');
    GObj* d = obj('d');
    GObj* e = obj('e');
    stdoutCaptureBegin();
    // Set by hand so that the check further down can show that camera links never write the list
    // number.
    a->dl_link = 6;
    isysGObjLinkCameraDL(a, tagObj, 3, 0xf, 1);
    isysGObjLinkCameraDL(b, nullptr, 3, 0x1, 2);
    isysGObjLinkCameraDLHead(c, nullptr, 3, 0x1, 2);
    isysGObjLinkCameraDLAfterGObj(d, tagObj, 0x2, 4, a);
    isysGObjLinkCameraDLBeforeGObj(e, tagObj, 0x2, 4, c);
    EXPECT_EQ(stdoutCaptureEnd(), "");
    // All five share priority 3, so only the tie rules count: "a", "ab", "cab", "cadb", "ecadb".
    EXPECT_EQ(cameras(), "ecadb");
    EXPECT_EQ(a->dl_link, 6);
    EXPECT_EQ(a->target_link, 0xfu);
    EXPECT_EQ(d->target_obj, 4u);
    // A camera may be linked without a display function, while an object link with a null function
    // is refused.
    EXPECT_EQ(b->display_func, nullptr);
    // The priority does not change, yet the object is taken out and inserted again behind its
    // equals, so e goes from first to last.
    isysGObjMoveCameraDL(e, 3);
    EXPECT_EQ(cameras(), "cadbe");
    isysGObjMoveCameraDLHead(b, 3);
    EXPECT_EQ(cameras(), "bcade");
    isysObjMoveCameraDLAfterGObj(b, e);
    isysObjMoveCameraDLBeforeGObj(d, c);
    EXPECT_EQ(cameras(), "dcaeb");
    isysGObjRemoveCameraDL(a);
    isysGObjRemoveCameraDL(nullptr);
    EXPECT_EQ(cameras(), "dceb");
    // Empties the list although d, c, e and b are still linked in it.
    isysGObjCameraDlInit();
    EXPECT_EQ(gobj_camera_dl_link_head, nullptr);
}

} // namespace
