// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "marletbridge"

#include <marletbridge/command_table.h>
#include <marletbridge/marletbridge.h>

#include <cstddef>
#include <iterator>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>

#include "command_messages.h"
#include "string_matrix_conversion.h"

namespace {

struct command_row {
  vorel_command command;
  const char *name;
};

// Row k serves the host's function index k + 1. The names are handed out as pointers and never
// released, so they must stay constants of this library.
#define MARLETBRIDGE_ROW(index, name, command) {command, name},
constinit const command_row command_table[] = {MARLETBRIDGE_COMMANDS(MARLETBRIDGE_ROW)};
#undef MARLETBRIDGE_ROW

#define MARLETBRIDGE_INDEX(index, name, command) index,
constexpr int table_indexes[] = {MARLETBRIDGE_COMMANDS(MARLETBRIDGE_INDEX)};
#undef MARLETBRIDGE_INDEX
constexpr bool rows_in_index_order() {
  for (std::size_t k = 0; k < std::size(table_indexes); ++k)
    if (table_indexes[k] != static_cast<int>(k) + 1) return false;
  return true;
}
static_assert(rows_in_index_order(), "row k of the command table serves index k + 1");

}  // namespace

extern "C" int marletbridge_(void) {
  marletbridge::clamp_input_count();
  const int index = com_.fun;
  if (index < 1 || index > static_cast<int>(std::size(command_table))) return 0;
  const command_row &row = command_table[index - 1];
  if (pvApiCtx == nullptr) {
    auto *context = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
    if (context == nullptr) {
      // Without a context the command cannot run; the user is told why nothing came back.
      marletbridge::report_no_memory(row.name);
      return 0;
    }
    pvApiCtx = context;
  }
  pvApiCtx->name = row.name;
  vorel_gateway_without_putlhsvar(row.name, row.command);
  return 0;
}
