#pragma once

// The module's three messages, each translated and reported under error number 999 with the
// interpreter function's name first.

namespace marletbridge {

void report_wrong_type(const char *name, int argument);
void report_no_memory(const char *name);
void report_conversion_error(const char *name);

}  // namespace marletbridge
