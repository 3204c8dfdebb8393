// The command constants scripts find in the module vx_cmd, and how each
// name becomes a command identifier of the program's command table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vx::script {

struct CommandConstantRow {
  const char* name;        // the constant's name in vx_cmd
  const char* identifier;  // the command table's name for it, or null
  int32_t number;          // the command when neither the table names it nor the rule finds it
};

// The rows in the order the module stores them.
const CommandConstantRow* CommandConstantRows(size_t* count);

// Every row with its command identifier, in row order; a row whose
// command cannot be found has 0.
std::vector<std::pair<std::string, int32_t>> ResolveCommandConstants();

}  // namespace vx::script
