#pragma once

/* The interpreter functions of marletbridge, declared once: the host's function index (the row
 * that marletbridge_ runs for it), the interpreter name, and the exported command behind it.
 * Expand MARLETBRIDGE_COMMANDS with a macro of three parameters (index, name, command) of your
 * own; the rows come in the order of their indexes, from 1.
 *
 * The header compiles on its own, as C (C89 and later) and as C++. */

#define MARLETBRIDGE_COMMANDS(ROW)        \
  ROW(1, "utf8tolatin", vorel_utftolatin) \
  ROW(2, "latintoutf8", vorel_latintoutf)
