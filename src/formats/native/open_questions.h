// The process-wide answers behind the check boxes and radio groups of the
// open and generate questions (kept for the run, never saved), and the
// hooks through which the dialog layer asks them.
#pragma once

class FONT;

struct OPENQUESTIONS {
  int closeOpenContours = 1;  // radio group: 0 leave them, 1 close them
  int markOpenContours = 1;
  int skipUpmWarning = 0;
  int useCharacterFile = 1;
  int skipOtUpmWarning = 0;
  int skipUnicodeQuestion = 0;
  // Set by the dialog layer: answer non-zero for OK / Yes.
  int (*askOpenContours)(FONT* font) = nullptr;
  int (*askRebuildKern)(FONT* font) = nullptr;
};

OPENQUESTIONS& OpenQuestions();
