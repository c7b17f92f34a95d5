#pragma once

#include <xcb/xcb.h>

// X atoms by name.
namespace XcbAtoms {

// The atom named `name`, made when the server has none yet; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t intern(xcb_connection_t *connection, const char *name);

} // namespace XcbAtoms
