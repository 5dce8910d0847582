#pragma once

// Marks a function as part of a shared library's interface; everything else stays hidden. (The
// shipped libraries have macros of their own in their public headers; this one serves the tests'
// own plug-in.)
#define MARLET_EXPORT __attribute__((visibility("default")))
