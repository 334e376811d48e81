// Unit Quire's start-up: the process-wide objects of the layout engine (font cache and span
// placeholder). Runs once, before main, in the library that holds the engine.
#pragma once

namespace Quire {

// Idempotent; called by the start-up code itself, exposed for programs that link statically
// and want to be explicit.
void InitializeQuireUnit();

}  // namespace Quire
