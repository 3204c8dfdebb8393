// The file dialog over the platform's open and save dialogs.
#include "framework/file_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "base/sys_utils.h"
#include "framework/message_box.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"

namespace {

// The path of a file reference descriptor; empty when it holds none.
std::string PathOf(const AEDesc& item) {
  // The descriptor goes into a one-entry list so that AEGetNthPtr can coerce it to an FSRef,
  // whatever type it arrived as.
  AEDescList one;
  AECreateList(nullptr, 0, false, &one);
  AEPutDesc(&one, 0, &item);
  FSRef ref;
  AEKeyword key;
  DescType type;
  Size size = 0;
  // A failed coercion yields the empty path instead of an error, unlike PathsOf, which throws.
  if (AEGetNthPtr(&one, 1, typeFSRef, &key, &type, &ref, sizeof ref, &size) != noErr) ref.path.clear();
  AEDisposeDesc(&one);
  return ref.path;
}

// One entry that can't be read as an FSRef fails the whole list with a thrown OSStatus, so a
// caller never gets a partial selection. When RunOpen or RunSave is the caller, DoModal catches it
// and answers 901.
std::vector<std::string> PathsOf(const AEDescList& list) {
  std::vector<std::string> out;
  long count = 0;
  AECountItems(&list, &count);
  // Apple event lists count from 1, so the last index equals the count.
  for (long i = 1; i <= count; ++i) {
    FSRef ref;
    AEKeyword key;
    DescType type;
    Size size = 0;
    if (AEGetNthPtr(&list, i, typeFSRef, &key, &type, &ref, sizeof ref, &size) != noErr)
      throw OSStatus(errAEBadListItem);
    out.push_back(ref.path);
  }
  return out;
}

// A name as the filters see it: no type or creator (a name on its own).
int32_t MatchName(const std::string& name, const FILTER_GROUP& group) {
  // The filters take a Pascal string: a length byte, then at most 255 bytes of text. "abc.txt" is
  // stored as 7 followed by its seven characters, and a longer name is matched by its first 255
  // bytes. The buffer is local, so file.name is good only during this call.
  unsigned char pascal[256];
  size_t n = std::min<size_t>(name.size(), 255);
  pascal[0] = uint8_t(n);
  std::copy_n(name.begin(), n, pascal + 1);
  FILTER_FILE file;
  file.name = pascal;
  return MatchFilterGroup(file, group);
}

// Only the first entry of a group supplies the extension for names; its other entries count for
// matching alone. An empty group gives an empty pattern, which callers treat as nothing to add.
std::string FirstPattern(const FILTER_GROUP& group) { return group.count > 0 ? group.entries[0].pattern : ""; }

void SetLocation(NavDialogRef dialog, const std::string& folder) {
  AEDesc where;
  FSRef ref{folder};
  AECreateDesc(typeFSRef, &ref, Size(sizeof ref), &where);
  NavCustomControl(dialog, kNavCtlSetLocation, &where);
  AEDisposeDesc(&where);
}

// A group labelled "(-" is a divider in the popup menu. It still takes up an index, so it must be
// skipped wherever a group is matched to a name.
bool IsSeparator(const FILTER_GROUP& group) { return group.label && std::string(group.label) == "(-"; }

}  // namespace

// A leading dot is not an extension: ".profile" gives npos, while "a.tar.gz" gives 5, the last
// dot. It is applied to patterns too, so "*.txt" gives 1.
size_t FileExtensionDot(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

CFileDialogEx::CFileDialogEx(bool open, const char* defaultExtension, const char* name, uint32_t flagsIn,
                             const char* filter, AFXHost* parent)
    : AFXHost(parent), openFlag(open), flags(flagsIn) {
  short set = 0;
  // The filter argument is the number of a filter set written as text; text that doesn't start
  // with a number falls back to set 0.
  if (filter && std::sscanf(filter, "%hd", &set) != 1) set = 0;
  // The cast through uint16_t stops a negative short from being sign-extended: -1 looks up set
  // 65535, not 4294967295.
  filterCount = FindFilterSet(uint32_t(uint16_t(set)), &filters);
  if (filterCount == 0) filters = nullptr;
  fileName = name ? name : "";
  // This has to come last, since it searches the filters and rewrites fileName, both set just
  // above.
  ApplyDefaultExtension(defaultExtension ? defaultExtension : "");
}

CFileDialogEx::~CFileDialogEx() {
  if (dialog_) NavDialogDispose(dialog_);
}

// Answers -1 for an index out of range and for a group without entries, so callers can pass a
// popup index unchecked.
int32_t CFileDialogEx::FirstCode(int32_t index) const {
  if (index < 0 || index >= filterCount || filters[index].count < 1) return -1;
  return filters[index].entries[0].code;
}

// Picks the first group that accepts the extension. For a save dialog it then also makes the
// suggested name end in the right extension; an open dialog leaves fileName alone.
void CFileDialogEx::ApplyDefaultExtension(const std::string& e) {
  if (e.empty()) return;
  for (int32_t i = 0; i < filterCount; ++i) {
    // The filters match whole names, so the extension is tried on a made-up stem: "txt" is tested
    // as "abc.txt".
    int32_t code = MatchName("abc." + e, filters[i]);
    if (code >= 0) {
      currentFilter = int16_t(i);
      fileKind = code;
      break;
    }
  }
  if (openFlag) return;
  if (fileName.empty()) fileName = vx::BundleCopyLocalizedString("IDSD_UNTITLED", "Untitled");
  if (filterCount == 0) {
    // A name no longer than the dot and extension can't hold a stem as well, so the extension is
    // simply added: "abc" with "txt" becomes "abc.txt". This check also keeps the subtraction
    // below from wrapping around.
    if (fileName.size() <= e.size() + 1) {
      fileName += "." + e;
      return;
    }
    // The ending is compared against a lowercased copy, and a match is rewritten with the
    // extension as given: "Report.TXT" with "txt" becomes "Report.txt", not "Report.TXT.txt".
    std::string lower = fileName;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string ending = "." + e;
    if (lower.compare(lower.size() - ending.size(), ending.size(), ending) != 0)
      fileName += ending;
    else
      fileName.replace(fileName.size() - e.size(), e.size(), e);
    return;
  }
  std::string pattern = FirstPattern(filters[currentFilter]);
  if (pattern.empty() || pattern == "*") return;
  // An extension is removed only when the name already fits the pattern. With "*.txt",
  // "Report.txt" loses its ending and gets it back, while "Report.old" keeps its own and becomes
  // "Report.old.txt".
  if (MatchWildcard(pattern.c_str(), fileName.c_str())) {
    size_t dot = FileExtensionDot(fileName);
    if (dot != std::string::npos) fileName.erase(dot);
  }
  size_t dot = FileExtensionDot(pattern);
  if (dot != std::string::npos) fileName += pattern.substr(dot);
}

// Answers 900 when the user accepted and 901 for a cancel or any failure. Exceptions are stopped
// here so that AfxLeaveModal always balances AfxEnterModal. The path getters that depend on ok_
// stay empty until this has returned 900.
int CFileDialogEx::DoModal() {
  AfxEnterModal();
  int result = 901;
  try {
    result = openFlag ? RunOpen() : RunSave();
  } catch (...) {
    result = 901;
  }
  AfxLeaveModal();
  InvalMenuBar();
  ok_ = result == 900;
  return result;
}

namespace {

NavDialogCreationOptions BaseOptions(const CFileDialogEx& d, bool folderResolves) {
  NavDialogCreationOptions o;
  NavGetDefaultDialogCreationOptions(&o);
  o.optionFlags |= kNavNoTypePopup | kNavDontAutoTranslate | kNavSelectDefaultLocation;
  // Previews are cleared here and turned on again below only when a preview routine exists, so the
  // order matters. Clearing kNavDontConfirmReplacement leaves the system's question about
  // replacing an existing file in place.
  o.optionFlags &= ~(kNavAllFilesInPopup | kNavAllowStationery | kNavAllowPreviews | kNavAllowMultipleFiles |
                     kNavDontConfirmReplacement);
  if (!folderResolves) o.optionFlags &= ~kNavSelectDefaultLocation;
  if (d.previewProc) o.optionFlags |= kNavAllowPreviews;
  o.windowTitle = d.title;
  return o;
}

}  // namespace

int CFileDialogEx::RunOpen() {
  paths_.clear();
  // A folder that no longer exists is ignored, both in the options and in SetLocation, and the
  // dialog picks its own starting place.
  bool resolves = !initialFolder.empty() && std::filesystem::is_directory(initialFolder);
  NavDialogCreationOptions o = BaseOptions(*this, resolves);
  if (flags & kAllowMultiSelect) o.optionFlags |= kNavAllowMultipleFiles;
  if (NavCreateGetFileDialog(&o, nullptr, EventCallback, previewProc, FilterCallback, this, &dialog_) != noErr)
    return 901;
  if (resolves) SetLocation(dialog_, initialFolder);
  OSStatus status = NavDialogRun(dialog_);
  NavReplyRecord reply;
  bool accepted = status == noErr && NavDialogGetUserAction(dialog_) == kNavUserActionOpen &&
                  NavDialogGetReply(dialog_, &reply) == noErr && reply.validRecord;
  if (accepted) {
    paths_ = PathsOf(reply.selection);
    NavDisposeReply(&reply);
  }
  NavDialogDispose(dialog_);
  // Cleared so that the destructor doesn't dispose the dialog a second time; it disposes only one
  // left behind by an exception.
  dialog_ = nullptr;
  // FilterAccepts overwrites fileKind for each file it accepts while the browser lists them, so
  // the value is worked out afresh from the file chosen. With several files chosen it stays -1.
  fileKind = -1;
  if (paths_.size() == 1) {
    FilterFileInfo info;
    if (DescribeFilterFile(paths_[0].c_str(), &info)) fileKind = MatchFilterGroups(info.file, filters, filterCount);
  }
  if (!accepted || paths_.empty()) return 901;
  return 900;
}

// Lets the extension typed by the user choose the format. False means a message was shown and
// RunSave must present the dialog again; a name without an extension passes and keeps the current
// group.
bool CFileDialogEx::TakeTypedExtension(const std::string& name) {
  if (!extensionChoosesFilter || filterCount == 0 || FileExtensionDot(name) == std::string::npos) return true;
  // The group chosen keeps the name when it takes it (two groups may share
  // an extension); else the first that takes it.
  auto takes = [&](int32_t i) {
    // MatchName would need no guard for a negative index from currentFilter if this range check
    // came later, so the check stays first.
    return i >= 0 && i < filterCount && !IsSeparator(filters[i]) && MatchName(name, filters[i]) >= 0;
  };
  int32_t group = takes(currentFilter) ? currentFilter : -1;
  for (int32_t i = 0; i < filterCount && group < 0; ++i)
    if (takes(i)) group = i;
  if (group >= 0) {
    currentFilter = int16_t(group);
    fileKind = MatchName(name, filters[group]);
    return true;
  }
  std::vector<std::string> extensions;
  for (int32_t i = 0; i < filterCount; ++i) {
    const std::string pattern = FirstPattern(filters[i]);
    const size_t dot = FileExtensionDot(pattern);
    // Each extension is listed once even if several groups share it, and groups whose first
    // pattern has no dot, such as "*", add nothing.
    if (dot != std::string::npos && !IsSeparator(filters[i]) &&
        std::find(extensions.begin(), extensions.end(), pattern.substr(dot)) == extensions.end())
      extensions.push_back(pattern.substr(dot));
  }
  std::string list;
  for (const std::string& e : extensions) list += (list.empty() ? "" : ", ") + e;
  std::string text = vx::BundleCopyLocalizedString(
      "IDSD_EXTENSION_NAMES_NO_FORMAT",
      "\xe2\x80\x9c%s\xe2\x80\x9d ends in an extension of none of the formats. End the name with one of these: %s.");
  for (const std::string& part : {name, list})
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, part);
  AfxMessageBox(text.c_str(), MB_ICONSTOP);
  return false;
}

int CFileDialogEx::RunSave() {
  paths_.clear();
  // typed outlives each round of the loop, so a refused name comes back in the next dialog.
  std::string full, typed = fileName;
  for (;;) {
    bool resolves = !initialFolder.empty() && std::filesystem::is_directory(initialFolder);
    NavDialogCreationOptions o = BaseOptions(*this, resolves);
    o.modality = kWindowModalityAppModal;
    if (o.windowTitle.empty()) o.windowTitle = vx::BundleCopyLocalizedString("IDSD_SAVE_TITLE", "Save");
    o.saveFileName = typed;
    if (NavCreatePutFileDialog(&o, saveFileType, saveFileCreator, EventCallback, this, &dialog_) != noErr) return 901;
    if (resolves) SetLocation(dialog_, initialFolder);
    OSStatus status = NavDialogRun(dialog_);
    NavReplyRecord reply;
    std::string folder;
    bool accepted = status == noErr && NavDialogGetUserAction(dialog_) == kNavUserActionSaveAs &&
                    NavDialogGetReply(dialog_, &reply) == noErr && reply.validRecord;
    if (accepted) {
      std::vector<std::string> folders = PathsOf(reply.selection);
      if (!folders.empty() && !reply.saveFileName.empty()) {
        // folder is set only for a complete answer, so an empty folder after the dialog closes
        // stands for cancel, failure and an empty name alike.
        folder = folders[0];
        typed = reply.saveFileName;
      }
      NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog_);
    dialog_ = nullptr;
    if (folder.empty()) return 901;
    full = folder;
    // The reply gives the folder and the name separately. The slash is added only if absent, so
    // the root folder "/" with "a.txt" gives "/a.txt".
    if (full.empty() || full.back() != '/') full += '/';
    full += typed;
    if (TakeTypedExtension(typed)) break;
    // Shown again where the person was, with the name as typed.
    initialFolder = folder;
  }
  // The path is used whole or not at all: a cut path would put the file
  // somewhere the person did not choose.
  if (full.size() >= PATH_MAX) {
    std::string text = vx::BundleCopyLocalizedString("IDSD_PATH_TOO_LONG", "The path of the file is too long.");
    AfxMessageBox(text.c_str(), MB_ICONSTOP);
    return 901;
  }
  // From here fileName holds the full path, no longer just the suggested name.
  fileName = full;
  paths_.push_back(full);
  return 900;
}

std::string CFileDialogEx::GetPathName() const { return ok_ && !paths_.empty() ? paths_[0] : std::string(); }

std::string CFileDialogEx::GetFileExt() const {
  if (!ok_ || paths_.empty()) return {};
  if (openFlag) {
    std::string name = std::filesystem::path(paths_[0]).filename().string();
    size_t dot = FileExtensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
  }
  // A save takes its extension from the format, not from the typed name: the first group whose
  // first code equals fileKind supplies it, without the dot.
  for (int32_t i = 0; i < filterCount; ++i)
    if (FirstCode(i) == fileKind) {
      std::string pattern = FirstPattern(filters[i]);
      size_t dot = FileExtensionDot(pattern);
      return dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    }
  return {};
}

// position counts from 1 and becomes 0 after the last path. With two paths, starting at 1 returns
// the first and sets 2, then returns the second and sets 0; a position out of range gives an empty
// string and 0.
std::string CFileDialogEx::GetNextPathName(int32_t& position) const {
  if (position < 1 || position > int32_t(paths_.size())) {
    position = 0;
    return {};
  }
  std::string path = paths_[size_t(position - 1)];
  position = position < int32_t(paths_.size()) ? position + 1 : 0;
  return path;
}

bool CFileDialogEx::FilterAccepts(const std::string& path) {
  if (filterCount == 0 || currentFilter < 0 || currentFilter >= filterCount) return true;
  const FILTER_GROUP& group = filters[currentFilter];
  FilterFileInfo info;
  if (!DescribeFilterFile(path.c_str(), &info)) return false;
  // A group with its own test decides alone, and fileKind is left as it was.
  if (group.kind == 2 && group.test) return group.test(info.file);
  int32_t code = MatchFilterGroup(info.file, group);
  if (code >= 0) fileKind = code;
  return code >= 0;
}

Boolean CFileDialogEx::FilterCallback(AEDesc* item, void* info, void* self, NavFilterModes mode) {
  auto* d = static_cast<CFileDialogEx*>(self);
  auto* fileInfo = static_cast<NavFileOrFolderInfo*>(info);
  // True keeps an item visible. Folders must pass or the user couldn't navigate, and only the
  // browser list is filtered.
  if (!d || !item || (fileInfo && fileInfo->isFolder) || mode != kNavFilteringBrowserList) return true;
  return d->FilterAccepts(PathOf(*item));
}

void CFileDialogEx::EventCallback(NavEventCallbackMessage message, NavCBRecPtr params, void* self) {
  auto* d = static_cast<CFileDialogEx*>(self);
  if (!d || !params) return;
  switch (message) {
    case kNavCBEvent:
      d->OnEvent(params);
      break;
    case kNavCBCustomize:
      d->OnCustomize(params);
      break;
    case kNavCBStart:
      d->OnStarted(params);
      break;
    case kNavCBTerminate:
      d->OnTerminate(params);
      break;
    case kNavCBAdjustRect:
      d->OnAdjustRect(params);
      break;
    case kNavCBSelectEntry:
      d->OnSelectionChanged(params);
      break;
    case kNavCBAccept:
      d->OnAccept();
      break;
    default:
      break;
  }
}

void CFileDialogEx::OnCustomize(NavCBRecPtr params) {
  bool custom = customLayout != 0 || filterCount > 0;
  Rect& r = params->customRect;
  // The size is filled in only while the rectangle has no height, so a later call leaves the area
  // as it stands. A layout of 520 by 20 gets 520 by 30, because the minimum height wins.
  if (custom && r.bottom == r.top) {
    // The area the custom layout takes, at least the filter row's.
    int32_t width = 400, height = 30;
    const ResIDT layout = customLayout ? customLayout : kFilterLayout;
    int32_t w = 0, h = 0;
    if (MeasureLayout(layout, &w, &h)) width = std::max(width, w), height = std::max(height, h);
    r.right = int16_t(r.left + std::min<int32_t>(width, 4000));
    r.bottom = int16_t(r.top + std::min<int32_t>(height, 2000));
  }
}

std::string CFileDialogEx::SelectedPath(NavCBRecPtr params) const {
  AEDescList selection;
  if (!params || NavCustomControl(params->context, kNavCtlGetSelection, &selection) != noErr) return {};
  const std::vector<std::string> paths = PathsOf(selection);
  AEDisposeDesc(&selection);
  // Several selected items count as no selection, since no single path could stand for them.
  return paths.size() == 1 ? paths.front() : std::string();
}

LPane* CFileDialogEx::CustomItemPane(NavCBRecPtr params, int32_t item) const {
  // firstCustomItem_ is 0 until the control list has been added, so there is no pane to find
  // before OnStarted. Items count from 0 relative to it.
  LWindow* window = params && firstCustomItem_ ? LWindow::FetchWindowObject(params->window) : nullptr;
  return window && item >= 0 ? window->FindPaneByID(PaneIDT(firstCustomItem_ + item)) : nullptr;
}

void CFileDialogEx::OnStarted(NavCBRecPtr params) {
  popup_ = nullptr;
  firstCustomItem_ = 0;
  ResIDT layout = customLayout ? customLayout : (filterCount > 0 ? kFilterLayout : 0);
  if (layout) {
    // On failure firstCustomItem_ and popup_ keep their cleared values, which makes OnEvent ignore
    // all hits.
    if (NavCustomControl(params->context, kNavCtlAddControlList, &layout) != noErr) return;
    NavCustomControl(params->context, kNavCtlGetFirstControlID, &firstCustomItem_);
  }
  LWindow* window = LWindow::FetchWindowObject(params->window);
  if (filterCount > 0 && window && firstCustomItem_) {
    popup_ = dynamic_cast<LPopupButton*>(window->FindPaneByID(PaneIDT(firstCustomItem_ + 1)));
    if (popup_) {
      MenuRef menu = nullptr;
      CreateNewMenu(0, 0, &menu);
      // Every group gets a menu item, dividers included, so that menu position minus 1 is always
      // the group's index.
      for (int32_t i = 0; i < filterCount; ++i) {
        const char* label = filters[i].label ? filters[i].label : "";
        AppendMenuItemText(menu, IsSeparator(filters[i]) ? "-" : vx::BundleCopyLocalizedString(label, label), 0, 0,
                           nullptr);
      }
      popup_->SetMacMenuH(menu);
      ReleaseMenu(menu);
      // Keeps the popup from broadcasting while its range and value are set up, so its listeners
      // don't take this for a choice by the user.
      StBroadcastingStopper quiet(popup_);
      popup_->SetMaxValue(filterCount);
      popup_->SetValue(currentFilter + 1);
    }
    if (!openFlag) fileKind = FirstCode(currentFilter);
  }
  if (!openFlag) {
    size_t dot = FileExtensionDot(fileName);
    // Selects the stem only, so typing replaces the name and keeps the extension: "Report.txt"
    // selects 0 to 6.
    ControlEditTextSelectionRec selection{0, int16_t(dot == std::string::npos ? fileName.size() : dot)};
    NavCustomControl(params->context, kNavCtlSelectEditFileName, &selection);
  }
}

void CFileDialogEx::OnEvent(NavCBRecPtr params) {
  int32_t item = params->eventData.itemHit;
  // The popup is tested first because its ID also lies in the custom item range and would
  // otherwise be reported as a custom hit.
  if (popup_ && item == popup_->GetPaneID()) {
    int32_t index = popup_->GetValue() - 1;
    if (index != currentFilter) {
      int32_t old = currentFilter;
      // Stored before the call because the redraw of an open dialog filters by currentFilter.
      currentFilter = int16_t(index);
      OnFilterChanged(old, index, params);
    }
  } else if (firstCustomItem_ && item >= firstCustomItem_) {
    OnCustomItemHit(item - firstCustomItem_, params);
  }
}

// An open dialog only needs its list filtered again. A save dialog swaps the extension in the name
// field: going from "*.txt" to "*.csv" turns "Report.txt" into "Report.csv", while a name that
// didn't fit the old pattern keeps its ending and gets the new one added.
void CFileDialogEx::OnFilterChanged(int32_t oldIndex, int32_t newIndex, NavCBRecPtr params) {
  if (openFlag) {
    NavCustomControl(params->context, kNavCtlBrowserRedraw, nullptr);
    return;
  }
  if (filterCount == 0) return;
  fileKind = FirstCode(newIndex);
  // A group without a usable code, such as an empty one, leaves the name as it is.
  if (fileKind < 0) return;
  std::string name;
  NavCustomControl(params->context, kNavCtlGetEditFileName, &name);
  std::string oldPattern = oldIndex >= 0 && oldIndex < filterCount ? FirstPattern(filters[oldIndex]) : "";
  if (!oldPattern.empty() && oldPattern != "*" && MatchWildcard(oldPattern.c_str(), name.c_str())) {
    size_t dot = FileExtensionDot(name);
    if (dot != std::string::npos) name.erase(dot);
  }
  std::string pattern = FirstPattern(filters[newIndex]);
  if (!pattern.empty() && pattern != "*") {
    size_t dot = FileExtensionDot(pattern);
    if (dot != std::string::npos) name += pattern.substr(dot);
  }
  NavCustomControl(params->context, kNavCtlSetEditFileName, &name);
  fileName = name;
}

void CFileDialogEx::OnSelectionChanged(NavCBRecPtr params) {
  AEDescList selection;
  if (NavCustomControl(params->context, kNavCtlGetSelection, &selection) != noErr) return;
  // Starts from normal on each change, so the button is enabled again once a bad selection is
  // left. A single unreadable file blocks Open, and a single folder without write permission
  // blocks Save.
  NavActionState state = kNavNormalState;
  for (const std::string& path : PathsOf(selection)) {
    bool folder = std::filesystem::is_directory(path);
    if (openFlag && !folder && access(path.c_str(), R_OK) != 0) state = kNavDontOpenState;
    if (!openFlag && folder && access(path.c_str(), W_OK) != 0) state = kNavDontSaveState;
  }
  AEDisposeDesc(&selection);
  NavCustomControl(params->context, kNavCtlSetActionState, &state);
}

// The pane is not to be used once the dialog ends; with popup_ null, OnEvent no longer touches it.
void CFileDialogEx::OnTerminate(NavCBRecPtr) { popup_ = nullptr; }
