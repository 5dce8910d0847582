#pragma once

// What a file is besides its content: owner, group, mode, and extended attributes, ACLs among
// them (an ACL's mask is what the mode's group bits show, so copying the mode alone would give
// the group the rights of everyone the ACL names).

#include <sys/stat.h>

#include <string>

namespace program_support {

// Gives the new file fd the owner, group, mode and extended attributes of the file at path,
// whose status is old. False with errno set when one of them cannot be given or read: another
// user's file, a group we are not in, an attribute we may not read or set.
bool give_attributes_of(const std::string &path, const struct stat &old, int fd) noexcept;

}  // namespace program_support
