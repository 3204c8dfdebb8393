#include "model/edit_preferences.h"

// The defaults of the preferences record.
int EDITPREFERENCES::multiMasterNodes = 0;
int EDITPREFERENCES::editNotFillOpen = 1;
int EDITPREFERENCES::removeZeroKerning = 0;

void EDITPREFERENCES::Reset() {
    multiMasterNodes = 0;
    editNotFillOpen = 1;
    removeZeroKerning = 0;
}
