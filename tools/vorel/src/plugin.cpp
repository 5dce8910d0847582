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
#include <functional>
#include <iterator>
#include <new>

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

[[noreturn]] void cannot_pass(int position, const std::string &name) {
  throw Error(
      format(_("%s: Cannot pass input argument #%d to the plug-in."), name.c_str(), position));
}

// The elements, as a rows x cols matrix; fits tells that each is short enough for the host's int
// lengths.
void put_pointers(int position, int rows, int cols, const std::vector<const char *> &elements,
                  bool fits, const std::string &name) {
  if (vorel_stack_set_strings(position, rows, cols, elements.data())) return;
  // Strings the host can hold that it did not take: its memory ran out, and is told so.
  if (fits) throw std::bad_alloc();
  cannot_pass(position, name);
}

// Elements first to first + count - 1 of strings, as a rows x cols matrix.
void put_strings(int position, int rows, int cols, const StringList &strings, std::size_t first,
                 std::size_t count, const std::string &name) {
  std::vector<const char *> elements;
  elements.reserve(count);
  bool fits = true;  // in the host's int lengths
  for (std::size_t i = first; i < first + count; ++i) {
    elements.push_back(strings.c_str(i));
    fits = fits && strings[i].size() <= INT_MAX;
  }
  put_pointers(position, rows, cols, elements, fits, name);
}

void put_argument(int position, const Value &value, const std::string &name) {
  if (value.is_strings()) {
    put_strings(position, value.rows(), value.cols(), value.StringElements(), 0, value.count(),
                name);
  } else if (!vorel_stack_set_reals(position, value.rows(), value.cols(),
                                    value.real_elements().data())) {
    cannot_pass(position, name);
  }
}

// What position holds, and its shape; throws Error when it holds nothing or too much.
vorel_value_kind output_shape(int position, int number, const std::string &name, int &rows,
                              int &cols) {
  const vorel_value_kind kind = vorel_stack_kind(position);
  if (kind == VOREL_VALUE_NONE || !vorel_stack_shape(position, &rows, &cols) || rows < 0 ||
      cols < 0)
    throw Error(format(_("%s: Output #%d names position %d, which holds no value."), name.c_str(),
                       number, position));
  const std::size_t wide_count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  if (wide_count > max_elements)
    throw Error(format(_("%s: Output #%d is too large."), name.c_str(), number));
  return kind;
}

// The count strings at position as the host holds them. Their lengths come from the host, as a
// command reads them, where it can tell them: each string is then read once.
HeldStrings held_strings(int position, int count, int number, const std::string &name) {
  HeldStrings held;
  vorel_variable *variable = nullptr;
  int rows = 0, cols = 0;
  if (pvApiCtx != nullptr && getVarAddressFromPosition(pvApiCtx, position, &variable).code == 0) {
    held.lengths.resize(static_cast<std::size_t>(count));
    if (getMatrixOfString(pvApiCtx, variable, &rows, &cols, held.lengths.data(), nullptr).code !=
            0 ||
        rows * cols != count)
      held.lengths.clear();
  }
  held.elements.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char *element = vorel_stack_string(position, i);
    if (element == nullptr)
      throw Error(format(_("%s: Output #%d lacks element %d."), name.c_str(), number, i + 1));
    held.elements[static_cast<std::size_t>(i)] = element;
  }
  if (held.lengths.empty()) {
    for (const char *element : held.elements)
      held.lengths.push_back(static_cast<int>(std::strlen(element)));
  }
  // Whether each element starts just past the one before, as where the host keeps a matrix in
  // one block: they are then copied in one piece.
  held.one_after_another = true;
  for (std::size_t i = 0; i < held.elements.size(); ++i) {
    held.bytes += static_cast<std::size_t>(held.lengths[i]) + 1;
    held.one_after_another =
        held.one_after_another &&
        (i == 0 || held.elements[i] == held.elements[i - 1] + held.lengths[i - 1] + 1);
  }
  return held;
}

void append_held(const HeldStrings &held, StringListBuilder &elements) {
  if (held.one_after_another && !held.elements.empty()) {
    elements.append_joined(held.elements[0], held.elements.size(), held.lengths.data());
    return;
  }
  for (std::size_t i = 0; i < held.elements.size(); ++i)
    elements.push_back(
        std::string_view(held.elements[i], static_cast<std::size_t>(held.lengths[i])));
}

// Writes the held strings, each followed by its NUL, at to, and their ends (counted on from
// end) to ends; returns the bytes written, held.bytes.
std::size_t write_held(const HeldStrings &held, char *to, std::size_t end, TextEnds &ends) {
  if (held.one_after_another && !held.elements.empty()) {
    std::memcpy(to, held.elements[0], held.bytes);
  } else {
    char *at = to;
    for (std::size_t i = 0; i < held.elements.size(); ++i) {
      const std::size_t size = static_cast<std::size_t>(held.lengths[i]) + 1;
      std::memcpy(at, held.elements[i], size);
      at += size;
    }
  }
  for (const int length : held.lengths) {
    end += static_cast<std::size_t>(length) + 1;
    ends.push_back(end);
  }
  return held.bytes;
}

Value take_output(int position, int number, const std::string &name) {
  int rows = 0, cols = 0;
  const vorel_value_kind kind = output_shape(position, number, name, rows, cols);
  const int count = rows * cols;
  if (kind == VOREL_VALUE_REALS) {
    std::vector<double> elements(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) elements[i] = vorel_stack_real(position, i);
    return Value::reals(rows, cols, std::move(elements));
  }
  StringListBuilder elements;
  elements.reserve(static_cast<std::size_t>(count), 0);
  append_held(held_strings(position, count, number, name), elements);
  return Value::StringMatrix(rows, cols, std::move(elements).finish());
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
  StackReset reset_when_done;
  run(
      index, name, static_cast<int>(arguments.size()),
      [&] {
        for (std::size_t i = 0; i < arguments.size(); ++i)
          put_argument(static_cast<int>(i) + 1, arguments[i], name);
      },
      wanted);
  std::vector<Value> results;
  for (int k = 0; k < wanted; ++k)
    results.push_back(take_output(intervorel_.lhsvar[k], k + 1, name));
  return results;
}

void Plugin::convert_strings(int index, const std::string &name,
                             const std::vector<const char *> &elements, bool fits,
                             const std::function<void(const HeldStrings &)> &take) {
  StackReset reset_when_done;
  const std::size_t count = elements.size();
  run(
      index, name, 1, [&] { put_pointers(1, static_cast<int>(count), 1, elements, fits, name); },
      1);
  const int position = intervorel_.lhsvar[0];
  int rows = 0, cols = 0;
  if (output_shape(position, 1, name, rows, cols) != VOREL_VALUE_STRINGS ||
      static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) != count)
    throw Error(format(_("%s: The plug-in returned a result of another shape."), name.c_str()));
  take(held_strings(position, rows * cols, 1, name));
}

void Plugin::run(int index, const std::string &name, int count,
                 const std::function<void()> &put_arguments, int wanted) {
  if (wanted > VOREL_MAX_OUTPUTS)
    throw Error(format(_("%s: Wrong number of output arguments: at most %d expected."),
                       name.c_str(), static_cast<int>(VOREL_MAX_OUTPUTS)));
  if (!called_) {
    context_was_set_ = pvApiCtx != nullptr;
    called_ = true;
  }
  vorel_stack_reset();
  put_arguments();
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
  for (int k = 0; k < wanted; ++k) {
    if (intervorel_.lhsvar[k] == 0)
      throw Error(format(ngettext("%s: %d output was asked, the plug-in published only %d.",
                                  "%s: %d outputs were asked, the plug-in published only %d.",
                                  static_cast<unsigned long>(wanted)),
                         name.c_str(), wanted, k));
  }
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

namespace {

// Elements first to first + count - 1 of a text of elements that each end with a NUL, ends as a
// StringList's.
std::vector<const char *> piece_of(const char *text, const TextEnds &ends, std::size_t first,
                                   std::size_t count, bool &fits) {
  std::vector<const char *> elements;
  elements.reserve(count);
  fits = true;  // in the host's int lengths
  for (std::size_t i = first; i < first + count; ++i) {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    elements.push_back(text + start);
    fits = fits && ends[i] - 1 - start <= INT_MAX;
  }
  return elements;
}

// The elements' conversion, each piece's result written over the text where the pieces already
// converted lay, which the host holds a copy of. The text is the argument's alone, a temporary's
// (readlines' lines in utf8tolatin(readlines(...))): its pages serve the result, rather than as
// many fresh ones. Once a result outgrows the room its pieces leave, the rest is joined in a
// block of its own.
StringList convert_over(Plugin &plugin, int index, const std::string &name, std::string text,
                        const TextEnds &ends) {
  std::size_t written = 0;
  TextEnds converted_ends;
  converted_ends.reserve(ends.size());
  StringListBuilder outgrown;
  bool outgrew = false;
  for (std::size_t start = 0; start < ends.size(); start += conversion_piece) {
    stop_if_interrupted();
    const std::size_t length = std::min(ends.size() - start, conversion_piece);
    bool fits = true;
    const std::vector<const char *> piece = piece_of(text.data(), ends, start, length, fits);
    // Where the pieces still to convert begin.
    const std::size_t room_end = ends[start + length - 1];
    plugin.convert_strings(index, name, piece, fits, [&](const HeldStrings &held) {
      if (!outgrew && held.bytes <= room_end - written) {
        written += write_held(held, text.data() + written, written, converted_ends);
        return;
      }
      if (!outgrew) {
        outgrown.reserve(ends.size(), text.size());
        const StringList done(text.substr(0, written), std::move(converted_ends));
        outgrown.append(done, 0, done.size());
        outgrew = true;
      }
      append_held(held, outgrown);
    });
  }
  if (outgrew) return std::move(outgrown).finish();
  text.resize(written);
  return StringList(std::move(text), std::move(converted_ends));
}

}  // namespace

std::vector<Value> call_in_pieces(Plugin &plugin, int index, const std::string &name,
                                  std::vector<Value> arguments, int outputs) {
  if (arguments.size() != 1 || outputs > 1 || !arguments.front().is_strings() ||
      arguments.front().count() <= conversion_piece)
    return plugin.call(index, name, arguments, outputs);
  // Each element is converted on its own, so consecutive elements (in column order) as columns
  // of their own give the same strings; an interrupt is taken between them. The pieces are passed
  // from the matrix where it lies and their results joined in one block.
  Value &whole = arguments.front();
  const int rows = whole.rows(), cols = whole.cols();
  StringList elements = std::move(whole).take_string_elements();
  std::string text;
  TextEnds ends;
  if (std::move(elements).take_if_sole(text, ends))
    return {
        Value::StringMatrix(rows, cols, convert_over(plugin, index, name, std::move(text), ends))};
  StringListBuilder converted;
  converted.reserve(elements.size(), elements.TextSize());
  for (std::size_t start = 0; start < elements.size(); start += conversion_piece) {
    stop_if_interrupted();
    const std::size_t length = std::min(elements.size() - start, conversion_piece);
    bool fits = true;
    const std::vector<const char *> piece =
        piece_of(elements.text().data(), elements.ends(), start, length, fits);
    plugin.convert_strings(index, name, piece, fits,
                           [&converted](const HeldStrings &held) { append_held(held, converted); });
  }
  return {Value::StringMatrix(rows, cols, std::move(converted).finish())};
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
    interpreter.define_function(name,
                                [&plugin, index, name](std::vector<Value> &arguments, int outputs) {
                                  return call_in_pieces(plugin, index, name, std::move(arguments),
                                                        outputs);
                                },
                                {name + "(s)", entries[k].summary});
  }
}

}  // namespace vorel
