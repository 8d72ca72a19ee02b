// The store name (DataFileName): the register system's base file name of the store's files.
#pragma once

#include <string>

namespace common {

// Whether `name` may serve as a store name: 1 to 8 characters of the DOS file-name set
// (letters, digits and ! # $ % & ' ( ) - @ ^ _ { } ~). Anything else could lead the
// program's file names into another folder.
bool IsStoreName(const std::string& name);

}  // namespace common
