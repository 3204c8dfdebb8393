// Visual TrueType hint commands as the glyph model sees them: the command
// base, the placeholder made by the basic interpreter, the command list and
// its serialised form (the glyph's instruction bytes). The TrueType hinting
// code derives its executable commands and interpreter from these bases and
// shares the same byte form.
#pragma once

#include <cstdint>

#include "base/exarray.h"

class TTH_COMMAND {
 public:
  uint16_t code = 0;
  uint32_t paramCount = 0;  // at most 6
  int32_t params[6] = {0, 0, 0, 0, 0, 0};

  TTH_COMMAND() = default;
  virtual ~TTH_COMMAND() = default;
  virtual void Init(uint16_t c, uint32_t count) {
    code = c;
    paramCount = count;
  }
  virtual void Execute(void* context) = 0;                // slot 3
  virtual void Prepare(void* context) { (void)context; }  // slot 4
  virtual int Query(void* context) {
    (void)context;
    return 0;
  }  // slot 5
  virtual int Query2(void* context) {
    (void)context;
    return 0;
  }                                        // slot 6
  virtual int Draw(void* context) = 0;     // slot 7
  virtual int HitTest(void* context) = 0;  // slot 8
  // Adds the offset to the command's point parameters.
  virtual void Shift(int offset) = 0;  // slot 9
};

// The placeholder command of the basic interpreter: it knows only which of
// its parameters are points and which one names a stem.
class TTH_EMPTY_COMMAND : public TTH_COMMAND {
 public:
  int32_t pointCount = 0;  // leading parameters that are point indices
  int32_t stemSlot = -1;   // parameter that names a stem, -1 when none

  void Execute(void*) override {}
  void Prepare(void*) override {}
  int Query(void*) override { return 0; }
  int Query2(void*) override { return 0; }
  int Draw(void*) override { return 0; }
  int HitTest(void*) override { return 0; }
  void Shift(int offset) override;

  void RenumberPoints(int first, int delta);
  bool RemovePoints(int first, int count);
  bool MapPoints(const int* map);
  void MapZone(const int* topMap, const int* bottomMap);
  void MapStem(const int* map1, const int* map2);

  // Shape of the placeholder for a command code: parameter count, point
  // parameters and stem slot; false for codes outside the table.
  static bool ShapeOf(int code, int* params, int* points, int* stem);
};

class TTH_BASIC_INTERPRETER;

// The command list of an interpreter; the commands are owned by it.
class TTH_COMMANDLIST : public EXARRAY<TTH_COMMAND*> {
 public:
  static uint8_t* Serialize(const TTH_BASIC_INTERPRETER& interp, uint32_t* length);
  static void Parse(TTH_BASIC_INTERPRETER& interp, const uint8_t* bytes, uint32_t length, int offset);
  void DeleteAll();
};

class TTH_BASIC_INTERPRETER {
 public:
  TTH_COMMANDLIST commands;
  uint16_t value1 = 0;  // the two values stored after the commands
  uint16_t value2 = 0;

  TTH_BASIC_INTERPRETER() = default;
  TTH_BASIC_INTERPRETER(const TTH_BASIC_INTERPRETER&) = delete;
  TTH_BASIC_INTERPRETER& operator=(const TTH_BASIC_INTERPRETER&) = delete;
  virtual ~TTH_BASIC_INTERPRETER();
  // The factory: placeholders for the codes of the command table, null for
  // any other code.
  virtual TTH_COMMAND* CreateCommand(int code);

  int Count() const { return commands.count; }
  TTH_COMMAND* At(int i) const { return commands.data[i]; }
};
