// A window's commands as one table: each row names a command and says what
// it runs, when its menu item is enabled and when it is checked, so that
// running a command and showing its state read the same row. The context
// is the window's own record of what the rules read (the window, its
// glyph, the element a menu concerns), made once per question or run.
#pragma once

#include <cstddef>
#include <cstdint>

template <class Context>
struct CommandRow {
  uint32_t id;
  // Null where the window answers the state but leaves the run to others.
  void (*run)(Context& context, uint32_t id);
  // Null: always enabled.
  bool (*enabled)(Context& context, uint32_t id) = nullptr;
  // Null: the command shows no check mark.
  bool (*checked)(Context& context, uint32_t id) = nullptr;

  bool IsEnabled(Context& context) const { return !enabled || enabled(context, id); }
  // -1 when the command shows no check mark, else 0 or 1.
  int CheckState(Context& context) const { return checked ? int(checked(context, id)) : -1; }
};

// The row of `id` in a table; null when the table has none.
template <class Context, size_t N>
constexpr const CommandRow<Context>* FindCommandRow(const CommandRow<Context> (&rows)[N], uint32_t id) {
  for (const CommandRow<Context>& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

// True when no two rows of a table name one command: the lookup would
// never reach the second.
template <class Context, size_t N>
constexpr bool CommandRowsUnique(const CommandRow<Context> (&rows)[N]) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (rows[i].id == rows[j].id) return false;
  return true;
}
