#pragma once

// What Tab completes at the prompt: a name of a function or a variable, or, inside a string, a
// file name.

#include <string>
#include <string_view>
#include <vector>

namespace vorel {

struct Completion {
  std::string insert;                   // what goes in at the cursor: the part all fits share
  std::vector<std::string> candidates;  // every fit when there is more than one, to be listed
};

// Completes the end of before (the line up to the cursor) with names, or, when it ends inside a
// string, with the files of the folder it names (relative to the working folder; a folder's
// name ends in "/", a file's closes the string).
Completion complete(std::string_view before, const std::vector<std::string> &names);

}  // namespace vorel
