// Shared by the transformation tests: the messages the actions send,
// recorded while a test runs, and a current program made from steps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "transform/action_kinds.h"
#include "transform/transform_program.h"

inline std::vector<std::pair<uint32_t, intptr_t>>& Sent() {
  static std::vector<std::pair<uint32_t, intptr_t>> sent;
  return sent;
}

inline intptr_t Record(uint32_t message, intptr_t wParam, intptr_t) {
  Sent().emplace_back(message, wParam);
  return 0;
}

// The current program becomes these steps: (kind, parameter text).
inline void SetProgram(std::initializer_list<std::pair<int, const char*>> steps) {
  FreeTransformProgram();
  for (auto [type, text] : steps) {
    ACTION_BASE* a = ACTION_BASE::Create(type, nullptr);
    a->ParseParameters(text);
    AppendToProgram(a);
  }
}
