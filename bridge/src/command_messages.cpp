/*
 * Translates each message's format when the report is made, then passes it to Vorelerror with the
 * values.
 */
#include "command_messages.h"

#include <libintl.h>

#include <vorel/vorelprint.h>

namespace marletbridge {
namespace {

constexpr int module_error_number = 999;

}  // namespace

void report_wrong_type(const char *name, int argument) {
  // The translated format must still take a string, then an int, matching these arguments.
  Vorelerror(module_error_number,
             gettext("%s: Wrong type for input argument #%d: String expected.\n"), name, argument);
}

void report_no_memory(const char *name) {
  Vorelerror(module_error_number, gettext("%s: No more memory.\n"), name);
}

void report_conversion_error(const char *name) {
  Vorelerror(module_error_number, gettext("%s: conversion error.\n"), name);
}

}  // namespace marletbridge
