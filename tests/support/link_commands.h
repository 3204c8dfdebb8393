// Instruction bytes made of visual TrueType link commands (code 5, two
// points each), and reading the point pairs back, for node-reference tests.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"

inline std::vector<uint8_t> LinkCommands(const std::vector<std::pair<int, int>>& pairs) {
  TTH_BASIC_INTERPRETER interp;
  for (auto [a, b] : pairs) {
    TTH_COMMAND* c = interp.CreateCommand(5);
    c->params[0] = a;
    c->params[1] = b;
    c->params[2] = 0;
    *interp.commands.GetAt(interp.commands.count) = c;
  }
  uint32_t len = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(interp, &len);
  std::vector<uint8_t> out(bytes, bytes + len);
  std::free(bytes);
  return out;
}

inline std::vector<std::pair<int, int>> ReadLinkCommands(const GLYPH& g) {
  TTH_BASIC_INTERPRETER interp;
  TTH_COMMANDLIST::Parse(interp, g.instructions, uint32_t(g.instructionLength), 0);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < interp.Count(); ++i) out.emplace_back(interp.At(i)->params[0], interp.At(i)->params[1]);
  return out;
}
