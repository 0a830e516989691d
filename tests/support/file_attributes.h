// SPDX-License-Identifier: MIT
// Extended attributes and ACLs of files, for the tests that check they are carried over.
#ifndef TORVIK_TESTS_SUPPORT_FILE_ATTRIBUTES_H_
#define TORVIK_TESTS_SUPPORT_FILE_ATTRIBUTES_H_

#include <string>

namespace torvik::testing {

inline constexpr const char* kAccessAcl = "system.posix_acl_access";
inline constexpr const char* kDefaultAcl = "system.posix_acl_default";

// An ACL as its extended attribute holds it (version 2, then tag, rights and id of each entry,
// little-endian): the owner and other may read and write, user 65534 too, the owning group may
// only read, while the mask, which the mode's group bits show, allows reading and writing.
std::string SampleAcl();

// Sets the attribute of the file; false (errno set) when the file system refuses it.
bool SetAttribute(const std::string& path, const char* name, const std::string& value);

// The attribute's value, or "" when the file has none.
std::string AttributeOf(const std::string& path, const char* name);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_FILE_ATTRIBUTES_H_
