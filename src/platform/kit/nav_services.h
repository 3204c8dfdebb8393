// The Navigation Services stand-in: the open, save and choose dialogs as
// the program's own modal windows (data/layouts 32000 and 32001): a
// "Where" pop-up of the folders up to the root, a list of the folder's
// items that the caller's filter thins out (sorted by name or date as the
// sort pop-up says), a Desktop button, a preview area the caller's preview
// procedure draws the chosen file in, a name field for saving, New Folder
// where folders are chosen or saved into, the caller's own panes in a
// custom area (a layout, where the Mac took a 'DITL'), and the action and
// Cancel buttons. The caller's event callback
// hears the start, the custom area's controls, selection and location
// changes, the person's action and the end; NavCustomControl lets it move
// the dialog to a folder, edit the name, add its panes and accept or
// cancel. Replies hold file references (typeFSRef) in an Apple event list.
// Saving over an existing file asks first unless the caller said not to.
#pragma once

#include <string>
#include <vector>

#include "platform/carbon/apple_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/kit_types.h"

struct OpaqueNavDialogRef;
using NavDialogRef = OpaqueNavDialogRef*;
using NavContext = NavDialogRef;
using NavDialogOptionFlags = UInt32;
using NavUserAction = UInt32;
using NavEventCallbackMessage = SInt32;
using NavCustomControlMessage = SInt32;
using NavFilterModes = int16_t;
using NavActionState = UInt32;
using WindowModality = UInt32;
using NavTypeListHandle = Handle;

enum : NavDialogOptionFlags {
  kNavNoTypePopup = 0x00000001,
  kNavDontAutoTranslate = 0x00000002,
  kNavDontAddTranslateItems = 0x00000004,
  kNavAllFilesInPopup = 0x00000010,
  kNavAllowStationery = 0x00000020,
  kNavAllowPreviews = 0x00000040,
  kNavAllowMultipleFiles = 0x00000080,
  kNavAllowInvisibleFiles = 0x00000100,
  kNavDontResolveAliases = 0x00000200,
  kNavSelectDefaultLocation = 0x00000400,
  kNavSelectAllReadableItem = 0x00000800,
  kNavSupportPackages = 0x00001000,
  kNavAllowOpenPackages = 0x00002000,
  kNavDontAddRecents = 0x00004000,
  kNavDontUseCustomFrame = 0x00008000,
  kNavDontConfirmReplacement = 0x00010000,
  kNavPreserveSaveFileExtension = 0x00020000,
};

enum : WindowModality {
  kWindowModalityNone = 0,
  kWindowModalitySystemModal = 1,
  kWindowModalityAppModal = 2,
  kWindowModalityWindowModal = 3,
};

enum : NavUserAction {
  kNavUserActionNone = 0,
  kNavUserActionCancel = 1,
  kNavUserActionOpen = 2,
  kNavUserActionSaveAs = 3,
  kNavUserActionChoose = 4,
};

enum : NavEventCallbackMessage {
  kNavCBEvent = 0,
  kNavCBCustomize = 1,
  kNavCBStart = 2,
  kNavCBTerminate = 3,
  kNavCBAdjustRect = 4,
  kNavCBNewLocation = 5,
  kNavCBSelectEntry = 7,
  kNavCBAccept = 9,
  kNavCBCancel = 10,
  kNavCBUserAction = 12,
};

enum : NavCustomControlMessage {
  kNavCtlGetLocation = 7,
  kNavCtlSetLocation = 8,
  kNavCtlGetSelection = 9,
  kNavCtlCancel = 15,
  kNavCtlAccept = 16,
  kNavCtlAddControlList = 19,  // parms: a const ResIDT*, the custom area's layout
  kNavCtlGetFirstControlID = 20,
  kNavCtlGetEditFileName = 23,  // parms: std::string*
  kNavCtlSetEditFileName = 24,  // parms: const std::string*
  kNavCtlSelectEditFileName = 25,
  kNavCtlGotoParent = 27,
  kNavCtlSetActionState = 28,
  kNavCtlBrowserRedraw = 29,
  kNavCtlTerminate = 30,
};

enum : NavActionState {
  kNavNormalState = 0,
  kNavDontOpenState = 1,
  kNavDontSaveState = 2,
  kNavDontChooseState = 4,
};

enum : NavFilterModes { kNavFilteringBrowserList = 0 };

enum : OSStatus { kNavInvalidCustomControlMessageErr = -5697, kNavMissingKindStringErr = -5699 };

// The dialogs' layouts in data/layouts.
inline constexpr ResIDT kNavOpenDialogLayout = 32000;
inline constexpr ResIDT kNavSaveDialogLayout = 32001;
inline constexpr ResIDT kNavReplaceAlertLayout = 32002;
inline constexpr ResIDT kNavNewFolderLayout = 32004;

struct NavDialogCreationOptions {
  UInt16 version = 0;
  NavDialogOptionFlags optionFlags = 0;
  Point location{-1, -1};  // the window's top-left; (-1, -1) centres it
  std::string clientName;
  std::string windowTitle;
  std::string actionButtonLabel;
  std::string cancelButtonLabel;
  std::string saveFileName;
  std::string message;
  UInt32 preferenceKey = 0;
  std::vector<std::string> popupExtension;
  WindowModality modality = kWindowModalityAppModal;
  WindowRef parentWindow = nullptr;
};

struct NavReplyRecord {
  UInt16 version = 0;
  Boolean validRecord = false;
  Boolean replacing = false;
  Boolean isStationery = false;
  Boolean translationNeeded = false;
  AEDescList selection;  // typeFSRef items: the chosen files, or the folder to save into
  std::string saveFileName;
  Boolean saveFileExtensionHidden = false;
};

struct NavCBRec {
  UInt16 version = 0;
  NavDialogRef context = nullptr;
  WindowRef window = nullptr;
  Rect customRect;  // the custom area, in the window's port
  Rect previewRect;
  struct {
    struct {
      EventRecord* event = nullptr;
    } eventDataParms;
    int16_t itemHit = 0;  // kNavCBEvent: the pane ID of the custom control that acted
  } eventData;
  NavUserAction userAction = kNavUserActionNone;
};
using NavCBRecPtr = NavCBRec*;

struct NavFileOrFolderInfo {
  UInt16 version = 0;
  Boolean isFolder = false;
  Boolean visible = true;
};

using NavEventProcPtr = void (*)(NavEventCallbackMessage message, NavCBRecPtr params, void* userData);
using NavEventUPP = NavEventProcPtr;
using NavPreviewProcPtr = Boolean (*)(NavCBRecPtr params, void* userData);
using NavPreviewUPP = NavPreviewProcPtr;
// `info` is a NavFileOrFolderInfo; false hides the item.
using NavObjectFilterProcPtr = Boolean (*)(AEDesc* item, void* info, void* userData, NavFilterModes mode);
using NavObjectFilterUPP = NavObjectFilterProcPtr;
inline NavEventUPP NewNavEventUPP(NavEventProcPtr p) { return p; }
inline NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr p) { return p; }
inline NavPreviewUPP NewNavPreviewUPP(NavPreviewProcPtr p) { return p; }
inline void DisposeNavEventUPP(NavEventUPP) {}
inline void DisposeNavObjectFilterUPP(NavObjectFilterUPP) {}
inline void DisposeNavPreviewUPP(NavPreviewUPP) {}

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options);
OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList,
                                NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                                void* userData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList,
                                   NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                                   void* userData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                     NavObjectFilterUPP filterProc, void* userData, NavDialogRef* outDialog);
OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType, OSType fileCreator,
                                NavEventUPP eventProc, void* userData, NavDialogRef* outDialog);
// Shows the dialog and runs it modally until the person (or the caller)
// accepts or cancels; eventLoopTooDeepErr when too many loops run already.
OSStatus NavDialogRun(NavDialogRef dialog);
NavUserAction NavDialogGetUserAction(NavDialogRef dialog);
// userCanceledErr after a cancel.
OSStatus NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply);
OSStatus NavDisposeReply(NavReplyRecord* reply);
void NavDialogDispose(NavDialogRef dialog);
// The window while the dialog runs (null before and after).
WindowRef NavDialogGetWindow(NavDialogRef dialog);
std::string NavDialogGetSaveFileName(NavDialogRef dialog);
OSStatus NavDialogSetSaveFileName(NavDialogRef dialog, const std::string& name);
OSStatus NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms);

// The dialog options of the older calls (Pascal strings in the Mac
// encoding), and the older choose-file call: runs a choose-file dialog at
// `defaultLocation` (a typeFSRef descriptor, or none) and answers its reply;
// userCanceledErr when the person cancels.
struct NavDialogOptions {
  UInt16 version = 0;
  NavDialogOptionFlags dialogOptionFlags = 0;
  Point location{-1, -1};
  Str255 clientName = {};
  Str255 windowTitle = {};
  Str255 actionButtonLabel = {};
  Str255 cancelButtonLabel = {};
  Str255 savedFileName = {};
  Str255 message = {};
  UInt32 preferenceKey = 0;
};
OSErr NavGetDefaultDialogOptions(NavDialogOptions* options);
OSErr NavChooseFile(const AEDesc* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                    NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                    NavTypeListHandle typeList, void* userData);

// The folder the dialogs open in when the caller names none: the last one
// a dialog accepted in, else the home folder.
std::string NavDefaultLocation();
// Registers the file list's and the preview's pane classes ('NvLs',
// 'NvPv'); the create calls do it.
void RegisterNavClasses();
