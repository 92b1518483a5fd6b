// The program's resource table: named pictures and data carried inside the
// program. The library's own (the grid's check boxes, radio buttons and node
// pictures, from host/res) are embedded at build time; an application adds
// its own with AddResource. Names compare without regard to case, as the
// platform's resource names do; a number stands for the name "#<number>".
#pragma once
#include <string_view>
#include <vector>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"

namespace host {

enum TResourceType { RT_BITMAP = 2, RT_RCDATA = 10 };

// A resource the program does not carry was asked for where one must exist.
HOST_EXCEPTION(EResNotFound, Exception);

// Adds a resource or replaces the one of that name and type.
void AddResource(std::string_view name, TResourceType type, std::vector<unsigned char> data);
void AddResource(int id, TResourceType type, std::vector<unsigned char> data);
// The bytes of a resource, or null when the program has none of that name
// and type. The bytes stay valid until the resource is replaced.
const std::vector<unsigned char>* FindResourceData(std::string_view name, TResourceType type);
const std::vector<unsigned char>* FindResourceData(int id, TResourceType type);

}  // namespace host
