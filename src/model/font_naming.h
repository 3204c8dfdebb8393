// Naming rules of the font model: weight names and their numeric classes.
#pragma once

// The weight value of a weight name (100 .. 1000), 0 for a name that starts
// with "all" or "any", -1 for a null or unknown name. Case is ignored.
int WeightClassFromName(const char* name);
