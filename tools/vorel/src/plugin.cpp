// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "plugin"

#include "plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <limits.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <marletbridge/command_table.h>
#include <program_folder.h>
#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

#include "error.h"
#include "interrupt.h"
#include "messages.h"
#include "plugin_name.h"

namespace vorel {

namespace {

std::string last_dl_error() {
  const char *text = dlerror();
  return text != nullptr ? text : "unknown error";
}

void put_argument(int position, const Value &value, const std::string &name) {
  int stored;
  if (value.is_strings()) {
    std::vector<const char *> elements;
    elements.reserve(value.count());
    for (const std::string &element : value.string_elements()) elements.push_back(element.c_str());
    stored = vorel_stack_set_strings(position, value.rows(), value.cols(), elements.data());
  } else {
    stored =
        vorel_stack_set_reals(position, value.rows(), value.cols(), value.real_elements().data());
  }
  if (!stored)
    throw Error(
        format(_("%s: Cannot pass input argument #%d to the plug-in."), name.c_str(), position));
}

Value take_output(int position, int number, const std::string &name) {
  int rows = 0, cols = 0;
  const vorel_value_kind kind = vorel_stack_kind(position);
  if (kind == VOREL_VALUE_NONE || !vorel_stack_shape(position, &rows, &cols) || rows < 0 ||
      cols < 0)
    throw Error(format(_("%s: Output #%d names position %d, which holds no value."), name.c_str(),
                       number, position));
  const std::size_t wide_count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  if (wide_count > max_elements)
    throw Error(format(_("%s: Output #%d is too large."), name.c_str(), number));
  const int count = static_cast<int>(wide_count);
  if (kind == VOREL_VALUE_REALS) {
    std::vector<double> elements(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) elements[i] = vorel_stack_real(position, i);
    return Value::reals(rows, cols, std::move(elements));
  }
  std::vector<std::string> elements;
  elements.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char *element = vorel_stack_string(position, i);
    if (element == nullptr)
      throw Error(format(_("%s: Output #%d lacks element %d."), name.c_str(), number, i + 1));
    elements.emplace_back(element);
  }
  return Value::strings(rows, cols, std::move(elements));
}

// Keeps what the host reports while it lives, without its final line break; a report that finds
// no memory is printed at once instead.
class ReportCollector {
 public:
  ReportCollector() noexcept { vorel_set_error_sink(keep, this); }
  ~ReportCollector() { vorel_set_error_sink(nullptr, nullptr); }
  ReportCollector(const ReportCollector &) = delete;
  ReportCollector &operator=(const ReportCollector &) = delete;

  std::string take() {
    if (!text_.empty() && text_.back() == '\n') text_.pop_back();
    return std::move(text_);
  }

 private:
  static void keep(const char *message, void *user) noexcept {
    auto *self = static_cast<ReportCollector *>(user);
    try {
      self->text_ += message;
    } catch (...) {
      std::fputs(message, stderr);
      std::fflush(stderr);
    }
  }

  std::string text_;
};

// Empties the host's stack when a call ends, however it ends.
struct StackReset {
  ~StackReset() { vorel_stack_reset(); }
};

}  // namespace

Plugin::Plugin(const std::string &path) {
  dlerror();
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr)
    throw Error(format(_("cannot load the plug-in: %s"), last_dl_error().c_str()));
  const std::string entry = plugin_entry_name(path);
  dlerror();
  void *symbol = dlsym(library_, entry.c_str());
  if (symbol == nullptr) {
    const std::string message =
        format(_("cannot find the plug-in's entry: %s"), last_dl_error().c_str());
    dlclose(library_);
    library_ = nullptr;
    throw Error(message);
  }
  entry_ = reinterpret_cast<int (*)()>(symbol);
}

Plugin::~Plugin() {
  if (library_ != nullptr) dlclose(library_);
}

std::vector<Value> Plugin::call(int index, const std::string &name,
                                const std::vector<Value> &arguments, int outputs) {
  const int wanted = outputs < 1 ? 1 : outputs;
  if (wanted > VOREL_MAX_OUTPUTS)
    throw Error(format(_("%s: Wrong number of output arguments: at most %d expected."),
                       name.c_str(), static_cast<int>(VOREL_MAX_OUTPUTS)));
  if (!called_) {
    context_was_set_ = pvApiCtx != nullptr;
    called_ = true;
  }
  StackReset reset_when_done;
  vorel_stack_reset();
  const int count = static_cast<int>(arguments.size());
  for (int i = 0; i < count; ++i) put_argument(i + 1, arguments[i], name);
  com_.fun = index;
  com_.rhs = count;
  com_.lhs = wanted;
  for (int32_t &slot : intervorel_.lhsvar) slot = 0;

  {
    // The host's reports are kept, to be shown after the place of the statement in a program.
    ReportCollector collect;
    entry_();
    if (vorel_call_failed()) throw Error(collect.take(), {}, true);
  }
  if (!vorel_outputs_published())
    throw Error(format(_("%s: The plug-in returned without publishing an output."), name.c_str()));
  std::vector<Value> results;
  for (int k = 0; k < wanted; ++k) {
    const int position = intervorel_.lhsvar[k];
    if (position == 0)
      throw Error(format(ngettext("%s: %d output was asked, the plug-in published only %d.",
                                  "%s: %d outputs were asked, the plug-in published only %d.",
                                  static_cast<unsigned long>(wanted)),
                         name.c_str(), wanted, k));
    results.push_back(take_output(position, k + 1, name));
  }
  return results;
}

void Plugin::release_host_state() {
  vorel_stack_reset();
  // A context that the plug-in made is a host block that nothing else will release.
  if (called_ && !context_was_set_ && pvApiCtx != nullptr) {
    VOREL_FREE(pvApiCtx);
    pvApiCtx = nullptr;
  }
}

std::string default_plugin_path() {
  const std::optional<std::string> folder = program_support::program_folder();
  if (!folder)
    throw Error(format(_("cannot find the program's own path (/proc/self/exe): %s; use --plugin "
                         "PATH"),
                       std::strerror(errno)));
  return *folder + "/" VOREL_DEFAULT_PLUGIN;
}

std::vector<Value> call_in_pieces(Plugin &plugin, int index, const std::string &name,
                                  const std::vector<Value> &arguments, int outputs) {
  if (arguments.size() != 1 || outputs > 1 || !arguments.front().is_strings() ||
      arguments.front().count() <= conversion_piece)
    return plugin.call(index, name, arguments, outputs);
  // Each element is converted on its own, so consecutive elements (in column order) as columns
  // of their own give the same strings; an interrupt is taken between them.
  const Value &whole = arguments.front();
  const std::vector<std::string> &elements = whole.string_elements();
  std::vector<std::string> converted;
  converted.reserve(elements.size());
  for (std::size_t start = 0; start < elements.size(); start += conversion_piece) {
    stop_if_interrupted();
    const std::size_t end = std::min(elements.size(), start + conversion_piece);
    const std::vector<std::string> piece(elements.begin() + static_cast<std::ptrdiff_t>(start),
                                         elements.begin() + static_cast<std::ptrdiff_t>(end));
    const std::vector<Value> results = plugin.call(
        index, name, {Value::strings(static_cast<int>(end - start), 1, piece)}, outputs);
    const std::vector<std::string> &done = results.front().string_elements();
    if (!results.front().is_strings() || done.size() != end - start)
      throw Error(format(_("%s: The plug-in returned a result of another shape."), name.c_str()));
    converted.insert(converted.end(), done.begin(), done.end());
  }
  return {Value::strings(whole.rows(), whole.cols(), std::move(converted))};
}

// What help says of each command of the plug-in's table, named after the command: a row without
// one does not compile.
constexpr const char *vorel_utftolatin_summary = N_("each string from UTF-8 to Latin-1");
constexpr const char *vorel_latintoutf_summary = N_("each string from the code page to UTF-8");

void define_plugin_functions(Interpreter &interpreter, Plugin &plugin) {
  struct Entry {
    int index;
    const char *name;
    const char *summary;
  };
#define VOREL_PLUGIN_ENTRY(index, name, command) {index, name, command##_summary},
  static constexpr Entry entries[] = {MARLETBRIDGE_COMMANDS(VOREL_PLUGIN_ENTRY)};
#undef VOREL_PLUGIN_ENTRY
  for (std::size_t k = 0; k < std::size(entries); ++k) {
    const std::string name = entries[k].name;
    const int index = entries[k].index;
    interpreter.define_function(
        name,
        [&plugin, index, name](const std::vector<Value> &arguments, int outputs) {
          return call_in_pieces(plugin, index, name, arguments, outputs);
        },
        {name + "(s)", entries[k].summary});
  }
}

}  // namespace vorel
