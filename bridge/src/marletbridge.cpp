// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "marletbridge"

#include <marletbridge/marletbridge.h>

#include <algorithm>
#include <iterator>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>

#include "command_messages.h"

namespace {

struct command_row {
  int (*runner)(const char *name, vorel_command command);
  vorel_command command;
  const char *name;
};

// Row k serves the host's function index k + 1. The names are handed out as pointers and never
// released, so they must stay constants of this library.
constinit const command_row command_table[] = {
    {vorel_gateway_without_putlhsvar, vorel_utftolatin, "utf8tolatin"},
    {vorel_gateway_without_putlhsvar, vorel_latintoutf, "latintoutf8"},
};

}  // namespace

extern "C" int marletbridge_(void) {
  com_.rhs = std::max(0, com_.rhs);
  const int index = com_.fun;
  if (index < 1 || index > static_cast<int>(std::size(command_table))) return 0;
  const command_row &row = command_table[index - 1];
  if (row.runner == nullptr) return 0;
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
  row.runner(row.name, row.command);
  return 0;
}
