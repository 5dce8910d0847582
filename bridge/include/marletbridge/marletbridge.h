#pragma once

/* marletbridge: the interpreter plug-in behind "utf8tolatin" and "latintoutf8". The host loads
 * the library, finds marletbridge_ by name and calls it; the two commands are exported as well so
 * that a host may run them through its own table.
 *
 * The header compiles on its own, as C (C89 and later) and as C++. */

#if defined(__GNUC__)
#define MARLETBRIDGE_API __attribute__((visibility("default")))
#else
#define MARLETBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host's entry for both functions: runs the function whose 1-based index the host stored in
 * com_ (1 "utf8tolatin", 2 "latintoutf8"), after clamping the input count in com_ at 0 and naming
 * the function in the API context (created when pvApiCtx is null, then left to the host). Does
 * nothing for any other index. When the API context cannot be made, it reports "No more memory"
 * under the function's name (error 999) and does not run the command. Always returns 0. */
MARLETBRIDGE_API int marletbridge_(void);

/* The commands: each converts its one string-matrix argument element by element (utftolatin or
 * latintoutf of marlet) into a new string matrix of the same shape at the position after the
 * inputs, and publishes it as output 1. On any error it reports through the host and returns
 * without output, having released every block it obtained. name is the interpreter function's
 * name, used in the reports. Always return 0. */
MARLETBRIDGE_API int vorel_utftolatin(const char *name);
MARLETBRIDGE_API int vorel_latintoutf(const char *name);

#ifdef __cplusplus
}
#endif
