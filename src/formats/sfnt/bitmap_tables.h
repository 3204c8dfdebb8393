// Embedded bitmap tables: EBLC locates each strike's images, EBDT holds
// them, EBSC lists scaled sizes ("bloc" and "bdat" use the same classes).
#pragma once

#include "formats/sfnt/tt_object.h"

namespace vx {

class ebdtTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(ebdtTABLE, "EBDT")
};
class eblcTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(eblcTABLE, "EBLC")
};
class ebscTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(ebscTABLE, "EBSC")
};

}  // namespace vx
