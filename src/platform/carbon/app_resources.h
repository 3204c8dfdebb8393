// The program's own resources. The Mac program carried its cursors and
// menus in its resource fork; here they are data files that are compiled at
// start into one resource map, opened read-only at the root of the resource
// chain, so GetResource finds them after the documents' own resources:
//
//   cursors/<ID>_<x>_<y>.png   a 16 by 16 cursor with its hot spot (x, y),
//                              becomes 'CURS' ID (black pixels are the
//                              image, opaque ones the mask)
//   menus/<ID>-<name>.menu     a menu in text, becomes 'MENU' ID:
//
//     # a comment
//     title "Edit"
//     item "Undo" key=Z
//     item "-"
//     item "Style" submenu=5       (submenu IDs 1 to 255, as the format holds)
//     item "Bold" mark=check disabled icon=3
//
// Texts are UTF-8 in the files and Mac Roman in the resources.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/resource_map.h"
#include "platform/resources.h"

namespace vx::carbon {

// The bytes of a 'CURS' resource (68 bytes) for a 16 by 16 image; false
// for another size.
bool EncodeCursorResource(const vx::display::CursorImage& image, std::vector<uint8_t>* out);
// The bytes of a 'MENU' resource from menu text; false with "line N: ..."
// for text it cannot take.
bool CompileMenuSource(int16_t id, const std::string& text, std::vector<uint8_t>* out, std::string* error);
// Compiles the cursors and menus of a data folder; false with the file and
// the reason at the first one that fails.
bool BuildApplicationResources(const std::filesystem::path& dataDir, vx::ResourceMap* map, std::string* error);
// Builds the resources of the program's data folder and opens them at the
// root of the chain (once; a second call answers noErr and changes nothing).
OSErr OpenApplicationResources(std::string* error);
// The file number of the program's resources, -1 before they are open.
ResFileRefNum ApplicationResFile();
// Closes them (for tests; ResetResourceFiles closes them as well).
void CloseApplicationResources();

}  // namespace vx::carbon
