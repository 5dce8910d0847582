#pragma once

// What the host remembers about the call in progress: whether it failed, whether its outputs
// were published, and where error reports go. Reset by vorel_stack_reset.

namespace vorel_host {

// Host error numbers for the reports the host makes itself (modules choose their own).
enum HostErrorNumber {
  argument_count_error = 10,  // a count check failed
  variable_api_error = 11,    // printError
  output_error = 12,          // putlhsvar_ found an output slot without a variable
};

// Sends one whole message to the error output and marks the call failed.
void report_error(int number, const char *message);

// Formats and reports; the message is cut at an internal limit only if memory runs out.
void report_errorf(int number, const char *format, ...) __attribute__((format(printf, 2, 3)));

void mark_outputs_published();
void reset_call_state();

// Name of the function being run, as the API context holds it, for the host's own reports.
const char *current_function_name();

}  // namespace vorel_host
