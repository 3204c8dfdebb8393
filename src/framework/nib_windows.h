// Building windows and panes by resource number. A number is served by a
// nib when the nib map names one (the map starts empty, and nothing here
// adds to it), else by the layout file data/layouts/ID-*.layout, which
// stands in for the 'PPob' resource. The full-screen calls of newer systems
// are not available here: toggling answers -50 and the query false.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/kit_types.h"
#include "platform/mac_types.h"

class AFXHost;
class AFXWindowHandler;
class LCommander;
class LPane;
class LView;
class LWindow;

// A kit window of the layout; shown when its kind asks (the show-new
// attribute). Throws LException 'nilP' when there is no such layout or it
// cannot be built.
LWindow* CreateWindowByID(ResIDT id, LCommander* super);
// The panes of a view layout inside `superView`; throws 'nilP' likewise.
LPane* CreatePaneByID(ResIDT id, LView* superView, LCommander* super);
// A framework window of the layout: the host's handler with the kit
// attribute word, holding the layout's panes, sized to them.
AFXWindowHandler* BuildHandlerFromLayout(AFXHost* host, uint32_t kitAttributes, ResIDT id, LCommander* super);
// A framework view of the layout inside `container`, bound to the host.
LPane* BuildHostViewFromLayout(AFXHost* host, ResIDT id, LView* container, LCommander* super);

// The nib map (empty) and the kit class of a Carbon control kind.
bool LookupNibName(ResIDT id, std::string* name);
OSType GetKitClassForKind(OSType kind);
OSStatus ToggleWindowFullScreen(LWindow* window);
bool IsWindowFullScreen(LWindow* window);
