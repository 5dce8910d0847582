/*
 * Keeps one process-wide record of how the current call went and delivers error reports.
 * Printf-style reports are formatted first, then pass through report_error, which marks the call
 * failed and hands the text to the sink or standard error. The record takes no lock, and its flags
 * persist from call to call until reset_call_state clears them.
 */
#include "call_state.h"

#include <libintl.h>
#include <stdarg.h>
#include <stdio.h>

#include <new>
#include <string>

#include <vorel/api_vorel.h>
#include <vorel/variable_stack.h>
#include <vorel/vorelprint.h>

#include <marlet_common/formatted_text.h>

namespace vorel_host {
namespace {

// Plain words only, so nothing runs at exit and a report from a late destructor still works.
struct call_state {
  bool failed;
  bool published;
  int error_number;  // of the first report since the reset
  vorel_error_sink sink;
  void *sink_user;
};
call_state state;

void vreport_errorf(int number, const char *format, va_list args) {
  if (format == nullptr) {
    report_errorf(number, gettext("Error %d.\n"), number);
    return;
  }
  va_list again;
  // Formatting may use up args, so the fallback in the catch block needs its own copy.
  va_copy(again, args);
  try {
    std::string message;
    const bool made = marlet_common::vformat_into(message, format, args);
    va_end(again);
    // If formatting fails without an exception, the raw format string is reported, so the call is
    // still marked failed.
    report_error(number, made ? message.c_str() : format);
  } catch (const std::bad_alloc &) {
    // As much of the message as a buffer of our own holds.
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, again);
    va_end(again);
    report_error(number, buffer);
  }
}

}  // namespace

void report_error(int number, const char *message) {
  // The first number wins: reports 10 then 12 leave 10, though both messages are delivered. This
  // test must precede setting the flag.
  if (!state.failed) state.error_number = number;
  state.failed = true;
  if (state.sink != nullptr) {
    state.sink(message, state.sink_user);
  } else {
    fputs(message, stderr);
    fflush(stderr);
  }
}

void report_errorf(int number, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vreport_errorf(number, format, args);
  va_end(args);
}

void mark_outputs_published() {
  state.published = true;
}

// The sink and its user pointer survive a reset.
void reset_call_state() {
  state.failed = false;
  state.published = false;
  state.error_number = 0;
}

const char *current_function_name() {
  if (pvApiCtx != nullptr && pvApiCtx->name != nullptr) return pvApiCtx->name;
  return "vorel";
}

}  // namespace vorel_host

extern "C" {

int Vorelerror(int number, const char *format, ...) noexcept {
  va_list args;
  va_start(args, format);
  vorel_host::vreport_errorf(number, format, args);
  va_end(args);
  return 0;
}

int vorel_call_failed(void) noexcept {
  return vorel_host::state.failed ? 1 : 0;
}

int vorel_call_error_number(void) noexcept {
  return vorel_host::state.error_number;
}

int vorel_outputs_published(void) noexcept {
  return vorel_host::state.published ? 1 : 0;
}

void vorel_set_error_sink(vorel_error_sink sink, void *user) noexcept {
  vorel_host::state.sink = sink;
  vorel_host::state.sink_user = sink != nullptr ? user : nullptr;
}

}  // extern "C"
