// A stand-in plug-in for the vorel program's tests, loaded with --plugin. Function 1 hands its
// inputs back as its outputs (input k as output k), which shows where the program puts the
// arguments and how it reads several outputs; function 2 returns without publishing anything,
// as a faulty plug-in might.

#include <marlet_common/export.h>

#include <string>
#include <vector>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

namespace {

int copy_variable(int from, int to) {
  int rows = 0, cols = 0;
  vorel_stack_shape(from, &rows, &cols);
  const int count = rows * cols;
  if (vorel_stack_kind(from) == VOREL_VALUE_REALS) {
    std::vector<double> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) values[i] = vorel_stack_real(from, i);
    return vorel_stack_set_reals(to, rows, cols, values.data());
  }
  std::vector<std::string> copies;
  for (int i = 0; i < count; ++i) copies.emplace_back(vorel_stack_string(from, i));
  std::vector<const char *> elements;
  for (const std::string &copy : copies) elements.push_back(copy.c_str());
  return vorel_stack_set_strings(to, rows, cols, elements.data());
}

}  // namespace

extern "C" MARLET_EXPORT int vorelecho_() {
  // Named as a real plug-in names its function, so that the host's reports carry the name.
  if (pvApiCtx == nullptr) {
    pvApiCtx = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
    if (pvApiCtx == nullptr) return 0;
  }
  pvApiCtx->name = com_.fun == 1 ? "utf8tolatin" : "latintoutf8";
  if (com_.fun != 1) return 0;
  const int inputs = com_.rhs;
  for (int k = 0; k < com_.lhs && k < inputs; ++k) {
    copy_variable(k + 1, inputs + 1 + k);
    intervorel_.lhsvar[k] = inputs + 1 + k;
  }
  putlhsvar_();
  return 0;
}
