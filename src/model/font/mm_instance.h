// A named position in a multiple-master design space: one design value per
// axis and a name (empty: shown under its generated name).
#pragma once

#include <cstdint>

class PACKSTREAM;

struct MMINSTANCE {
  double position[4];
  char name[32];

  // Native form: the name as a packed string, then each position as the
  // packed number round(v x 10,000). Both answer whether the stream stayed
  // within its data.
  bool Write(PACKSTREAM& s) const;
  bool Read(PACKSTREAM& s);
};
