// Apple events: descriptor lists and parameters, handlers by class and ID,
// and files dropped on the screen arriving as open-documents events.
#include "platform/carbon/apple_events.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/carbon/carbon_drag.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

TEST(AppleEventsTest, ListsAndParametersKeepTheirItemsAndRefuseWrongAsks) {
  AEDescList list;
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  FSRef a{"/home/u/Font one.kzd"}, b{"/tmp/\xc3\xa9.otf"};
  // Index 0 appends when putting. When getting, items count from 1 and index 0 is an error, as
  // checked below.
  ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, &a, sizeof a), noErr);
  ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, &b, sizeof b), noErr);
  ASSERT_EQ(AEPutPtr(&list, 0, typeChar, "abc", 3), noErr);
  long count = 0;
  ASSERT_EQ(AECountItems(&list, &count), noErr);
  EXPECT_EQ(count, 3);

  FSRef got;
  DescType type = 0;
  Size size = 0;
  AEKeyword keyword = 0;
  ASSERT_EQ(AEGetNthPtr(&list, 2, typeFSRef, &keyword, &type, &got, sizeof got, &size), noErr);
  EXPECT_EQ(got.path, b.path);
  EXPECT_EQ(type, typeFSRef);
  char text[8] = {};
  // The item has three bytes and the room is two. The size that comes back is the item's full
  // length, so a caller can tell that the copy was cut; the zeroed buffer supplies the end of the
  // string.
  ASSERT_EQ(AEGetNthPtr(&list, 3, typeWildCard, &keyword, &type, text, 2, &size), noErr);
  EXPECT_EQ(std::string(text), "ab") << "copies at most the room given";
  EXPECT_EQ(size, 3);
  EXPECT_EQ(AEGetNthPtr(&list, 3, typeFSRef, &keyword, &type, &got, sizeof got, &size), errAECoercionFail);
  EXPECT_EQ(AEGetNthPtr(&list, 0, typeWildCard, &keyword, &type, text, 8, &size), errAEBadListItem);
  EXPECT_EQ(AEGetNthPtr(&list, 4, typeWildCard, &keyword, &type, text, 8, &size), errAEBadListItem);
  // With three items in the list, index 9 neither replaces one nor appends.
  EXPECT_EQ(AEPutPtr(&list, 9, typeChar, "x", 1), errAEBadListItem);

  AppleEvent event;
  ASSERT_EQ(
      AECreateAppleEvent(FourCC("Vltx"), FourCC("GLFS"), nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event),
      noErr);
  ASSERT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);
  const int32_t n = 42;
  ASSERT_EQ(AEPutParamPtr(&event, FourCC("numb"), typeSInt32, &n, sizeof n), noErr);
  AEDesc direct;
  ASSERT_EQ(AEGetParamDesc(&event, keyDirectObject, typeWildCard, &direct), noErr);
  ASSERT_EQ(AECountItems(&direct, &count), noErr);
  EXPECT_EQ(count, 3);
  int32_t back = 0;
  ASSERT_EQ(AEGetParamPtr(&event, FourCC("numb"), typeSInt32, &type, &back, sizeof back, &size), noErr);
  EXPECT_EQ(back, 42);
  EXPECT_EQ(AEGetParamPtr(&event, FourCC("none"), typeWildCard, &type, &back, sizeof back, &size), errAEDescNotFound);
  // Asking for typeAEList wraps a single value in a list of one. OnOpen relies on this form of
  // request, so it can loop over the direct object without checking its type.
  AEDesc asList;
  ASSERT_EQ(AEGetParamDesc(&event, FourCC("numb"), typeAEList, &asList), noErr);
  EXPECT_EQ(asList.items.size(), 1u) << "one item asked for as a list";
  OSType id = 0;
  ASSERT_EQ(AEGetAttributePtr(&event, keyEventIDAttr, typeType, &type, &id, sizeof id, &size), noErr);
  EXPECT_EQ(id, FourCC("GLFS"));
  EXPECT_EQ(AECountItems(&asList.items[0], &count), errAEWrongDataType) << "a single item is no list";
}

// What the handlers below saw. Its address travels through the reference constant, so it must stay
// alive for as long as the handlers are installed.
struct Received {
  std::vector<std::string> paths;
  int quits = 0;
};

// Records the path of each file in the direct object. An event without a direct object ends here
// with the error of AEGetParamDesc, which the sender gets back; the test below uses that to tell
// this handler from the wildcard one.
OSErr OnOpen(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  auto* r = reinterpret_cast<Received*>(refCon);
  AEDescList files;
  if (OSErr err = AEGetParamDesc(event, keyDirectObject, typeAEList, &files)) return err;
  long count = 0;
  AECountItems(&files, &count);
  for (long i = 1; i <= count; ++i) {
    FSRef ref;
    AEKeyword k;
    DescType t;
    Size s;
    // An item that cannot be read as a file reference is skipped, and the rest are still taken.
    if (AEGetNthPtr(&files, i, typeFSRef, &k, &t, &ref, sizeof ref, &s) == noErr) r->paths.push_back(ref.path);
  }
  const char ok[] = "ok";
  return AEPutParamPtr(reply, keyDirectObject, typeChar, ok, 2);
}

// Counts whatever event it is given, so quits also goes up for an open-documents event once this
// is the handler that gets it.
OSErr OnAnything(const AppleEvent*, AppleEvent*, SRefCon refCon) {
  ++reinterpret_cast<Received*>(refCon)->quits;
  return noErr;
}

// A file dropped on the screen reaches the open-documents handler as a
// list of one reference; a drop whose name is not UTF-8 never arrives, and
// an event with no handler is left to others.
TEST(AppleEventsTest, DroppedFilesArriveAsOpenDocumentsEvents) {
  WindowHarness h;
  ASSERT_TRUE(h.Open(320, 240));
  ResetAppleEvents();
  InstallAppleEventDispatch();
  Received r;
  ASSERT_EQ(AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, OnOpen, reinterpret_cast<SRefCon>(&r), false),
            noErr);
  // The byte FF occurs nowhere in valid UTF-8, so the middle path must be dropped without holding
  // back the one after it.
  for (const char* path : {"/home/u/My Fonts/A \xc3\xa9.kzd", "/tmp/bad\xff.otf", "/tmp/b.pfb"}) {
    InputEvent e;
    e.kind = InputEvent::kFileDrop;
    e.text = path;
    h.backend.PushEvent(e);
  }
  h.Run();
  EXPECT_EQ(r.paths, (std::vector<std::string>{"/home/u/My Fonts/A \xc3\xa9.kzd", "/tmp/b.pfb"}));

  AppleEvent quit, reply;
  AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, nullptr, 0, 0, &quit);
  // No handler fits the quit event yet; the wildcard installed next covers every ID of the class
  // and takes it.
  EXPECT_EQ(AESendToSelf(&quit, &reply), errAEEventNotHandled);
  AEInstallEventHandler(kCoreEventClass, typeWildCard, OnAnything, reinterpret_cast<SRefCon>(&r), false);
  EXPECT_EQ(AESendToSelf(&quit, &reply), noErr);
  EXPECT_EQ(r.quits, 1);
  // This event has no direct object, so OnOpen fails with errAEDescNotFound. Had the wildcard been
  // called, the result would be noErr and quits would already be 2.
  AppleEvent open;
  AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, 0, 0, &open);
  EXPECT_EQ(AESendToSelf(&open, &reply), errAEDescNotFound) << "the exact handler is chosen over the wildcard";
  // Removal must name the installed function. The wrong one is refused and leaves OnOpen in place,
  // so the next call still finds it.
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, OnAnything, false), errAEHandlerNotFound);
  EXPECT_EQ(AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, OnOpen, false), noErr);
  // With the exact handler gone the same event falls through to the wildcard, which makes the
  // second count.
  EXPECT_EQ(AESendToSelf(&open, &reply), noErr);
  EXPECT_EQ(r.quits, 2);
  ResetAppleEvents();
  h.Close();
}

// Returning noErr claims the drop, so the file is not opened as a document as well. The reference
// constant is the vector to append to.
OSErr TakeDrop(WindowRef window, void* refCon, DragRef drag) {
  Point mouse{};
  GetDragMouse(drag, &mouse, nullptr);
  static_cast<std::vector<std::pair<WindowRef, Point>>*>(refCon)->push_back({window, mouse});
  return noErr;
}

// A dropped file goes first to the receive handlers of the window under the
// last mouse position, and is opened as a document when none takes it;
// while a modal window runs, only that window may take it.
TEST(AppleEventsTest, DroppedFilesGoToTheWindowUnderTheMouseFirstButNotPastAModalOne) {
  WindowHarness h;
  ASSERT_TRUE(h.Open(320, 240));
  ResetAppleEvents();
  InstallAppleEventDispatch();
  Received r;
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, OnOpen, reinterpret_cast<SRefCon>(&r), false);
  // Rect is top, left, bottom, right: the document spans 10 to 150 across and the dialog 170 to
  // 300, both 40 to 140 down. The drops at (60, 80) and (200, 90) therefore fall in one window
  // each, and (310, 230) in neither.
  const Rect docBounds{40, 10, 140, 150}, dialogBounds{40, 170, 140, 300};
  WindowRef doc = nullptr, dialog = nullptr;
  CreateNewWindow(kDocumentWindowClass, 0, &docBounds, &doc);
  CreateNewWindow(kMovableModalWindowClass, 0, &dialogBounds, &dialog);
  ShowWindow(doc);
  std::vector<std::pair<WindowRef, Point>> took;
  InstallReceiveHandler(TakeDrop, doc, &took);
  InstallReceiveHandler(TakeDrop, dialog, &took);
  // The drop event is given only a path, so the mouse move queued before it sets the position that
  // decides the window.
  auto dropAt = [&](int x, int y, const char* path) {
    h.Mouse(InputEvent::kMouseMove, x, y, 0);
    InputEvent e;
    e.kind = InputEvent::kFileDrop;
    e.text = path;
    h.backend.PushEvent(e);
  };
  dropAt(60, 80, "/tmp/a.otf");
  dropAt(310, 230, "/tmp/b.otf");  // over no window
  h.Run();
  ASSERT_EQ(took.size(), 1u);
  EXPECT_EQ(took[0].first, doc);
  EXPECT_EQ(took[0].second.h, 60);
  EXPECT_EQ(took[0].second.v, 80);
  EXPECT_EQ(r.paths, std::vector<std::string>{"/tmp/b.otf"});

  // The document still lies under the first of these drops, but the modal loop keeps it from being
  // offered the file, so c.otf goes to OnOpen. The second lands on the dialog itself and is taken
  // by its handler.
  ShowWindow(dialog);
  dropAt(60, 80, "/tmp/c.otf");      // behind the dialog
  dropAt(200, 90, "/tmp/d.otf");     // on it
  RunAppModalLoopForWindow(dialog);  // until the events run out
  ASSERT_EQ(took.size(), 2u);
  EXPECT_EQ(took[1].first, dialog);
  EXPECT_EQ(r.paths, (std::vector<std::string>{"/tmp/b.otf", "/tmp/c.otf"}));
  // The handlers point at the local vector, so they are removed before it goes out of scope, and
  // while their windows still exist.
  RemoveReceiveHandler(TakeDrop, doc);
  RemoveReceiveHandler(TakeDrop, dialog);
  DisposeWindow(dialog);
  DisposeWindow(doc);
  ResetAppleEvents();
  h.Close();
}

}  // namespace
